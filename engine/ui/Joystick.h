#pragma once
// Joystick: an on-screen stick. Its object's rect is the touch area; `background` (the base)
// and `handle` (the knob) are images inside it. A press in the area takes the stick: with
// `dynamic` the base first jumps to the press point (kept inside the area); dragging moves the
// knob up to the base's radius × handleRange. Direction is the knob's offset over that radius
// (length at most 1, zero inside deadZone); it returns to zero, with knob and base back at
// rest, on release, when the pointer is lost and when the joystick is disabled.
//
// On first wake it takes the parts it is missing from its children "Background" and
// "Background/Handle", and builds any still missing: a transparent area image, a ring base
// "Background" (baseSize across, centred) and a round knob "Handle".

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class RectTransform;

class Joystick final : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    Joystick() = default;
    // A copy starts at rest, without a pointer.
    Joystick(const Joystick& other)
        : Component(other), background(other.background), handle(other.handle), handleRange(other.handleRange),
          deadZone(other.deadZone), dynamic(other.dynamic), baseSize(other.baseSize) {}

    Handle<RectTransform> background;
    Handle<RectTransform> handle;
    float handleRange = 1.0f;
    float deadZone = 0.0f;
    bool dynamic = true;
    // Diameter of the base it builds, canvas units (the knob is 45 % of it).
    float baseSize = 240.0f;

    Vector2 Direction() const { return input_; }
    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    // The pointer holding the stick, or none.
    bool isHeld() const { return held_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void BuildParts();
    void Follow(Vector2 screenPoint);
    void Release();

    Vector2 input_;
    bool held_ = false;
    int pointerId_ = 0;
    Vector3 restPosition_;
};

} // namespace engine
