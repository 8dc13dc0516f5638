/*
 * Turns pointer events and the interactable flag into a tint and a click call. Each state change
 * here ends by setting the tint again.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
    // A press does not survive disabling, so the button comes back unpressed.
    pressed_ = false;
    if (Graphic* g = targetGraphic.get()) g->SetTint(Color::white);
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->SetTint(!interactable_ ? disabledTint : pressed_ ? pressedTint : Color::white);
}

void Button::OnPointerDown(PointerEventData&) {
    if (!interactable_) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    // Not guarded by interactable_, so a release always ends the press.
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
    if (interactable_ && isActiveAndEnabled()) onClick.Invoke();
}

} // namespace engine
