#pragma once
// Button: a click target. A click is a pointer down and up on the button with the same
// pointer while it is interactable; onClick then runs its scene-bound listeners, then its
// run-time ones. The target graphic takes a light tint while pressed and a dimmer one while
// not interactable.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    Button() = default;
    // The press in progress belongs to the original.
    Button(const Button& other)
        : Component(other), targetGraphic(other.targetGraphic), onClick(other.onClick), pressedTint(other.pressedTint),
          disabledTint(other.disabledTint), interactable_(other.interactable_) {}

    Handle<Graphic> targetGraphic;
    UIEvent onClick;
    Color pressedTint{0.85f, 0.85f, 0.85f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyTint();

    bool interactable_ = true;
    bool pressed_ = false;
};

} // namespace engine
