#pragma once
// UIDrag: relays the pointer events of an interface element to whoever set its callbacks (the
// paint scene image, the paint panel's colour controls, the water gun's aim zone). Pointer down
// and every drag go to `cb`, with no drag threshold; down carries a zero delta. A touch that
// lifts sends up but never exit: only a hovering mouse leaves.

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

#include <functional>

class UIDrag : public engine::Behaviour,
               public engine::IPointerDownHandler,
               public engine::IDragHandler,
               public engine::IPointerMoveHandler,
               public engine::IPointerUpHandler,
               public engine::IPointerExitHandler {
public:
    using Callback = std::function<void(engine::PointerEventData&)>;

    // Unset callbacks are skipped.
    Callback cb;
    Callback onMove;
    Callback onUp;
    Callback onExit;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerMove(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
};
