#pragma once
// Pointer handler interfaces. A component implements the ones it wants; the event system calls
// the first enabled component implementing the interface on the hit object, or else on its
// nearest ancestor that has one.

#include "engine/ui/PointerEventData.h"

namespace engine {

class IPointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;

protected:
    ~IPointerDownHandler() = default;
};

// Sent to the object that took the pointer down, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;

protected:
    ~IPointerUpHandler() = default;
};

// Down and up on the same object with the same pointer.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;

protected:
    ~IPointerClickHandler() = default;
};

// Every movement of a pressed pointer, from the first one (no threshold), sent to the object
// that took the pointer down.
class IDragHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;

protected:
    ~IDragHandler() = default;
};

// Every movement of a pointer over the object (hovering or pressed).
class IPointerMoveHandler {
public:
    virtual void OnPointerMove(PointerEventData& e) = 0;

protected:
    ~IPointerMoveHandler() = default;
};

// A hovering mouse left the object (or one of its descendants for the ancestors). Never sent
// when a touch ends.
class IPointerExitHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;

protected:
    ~IPointerExitHandler() = default;
};

} // namespace engine
