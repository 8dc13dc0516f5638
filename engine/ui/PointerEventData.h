#pragma once
// PointerEventData: what a pointer handler is told. The object pointers are valid during the
// call only; keep a Handle to hold on to one.

#include "engine/math/Vector2.h"

namespace engine {

class Object;

struct PointerEventData {
    // kMousePointerId for the mouse, finger ids (0 and up) for touches.
    int pointerId = 0;
    bool isTouch = false;
    // Screen pixels, origin bottom left.
    Vector2 position;
    // Movement since this pointer's previous event; zero on pointer down.
    Vector2 delta;
    Vector2 pressPosition;
    // The topmost raycast-target object under the pointer now (nullptr: none).
    Object* pointerCurrentRaycast = nullptr;
    // The object that took the pointer down and the one receiving its drags.
    Object* pointerPress = nullptr;
    Object* pointerDrag = nullptr;
    bool dragging = false;
};

} // namespace engine
