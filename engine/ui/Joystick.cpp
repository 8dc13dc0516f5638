/*
 * Turns one pointer's press and drag into a direction vector and moves the knob to match.
 * BuildParts completes the parts on wake; OnPointerDown then claims a pointer, and Follow
 * recomputes input_ from the screen point on the press and on each accepted drag. Release ends the
 * hold, on pointer up or on disable. Until then held_ and pointerId_ keep other pointers out.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteShapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Joystick::Awake() { BuildParts(); }

// The base is settled before the knob, because the knob is looked up and created under it.
void Joystick::BuildParts() {
    RectTransform::Of(object());
    if (!GetComponent<Graphic>()) {
        auto* area = object()->AddComponent<Image>();
        area->color = Color(1, 1, 1, 0);
    }
    const int px = std::max(8, static_cast<int>(std::lround(baseSize)));
    // Parts authored under the expected names are taken as they are.
    if (!background)
        if (Transform* t = transform()->Find("Background")) background = RectTransform::Of(t->object());
    if (!handle && background)
        if (Transform* t = background->transform()->Find("Handle")) handle = RectTransform::Of(t->object());
    if (!background) {
        Object* base = Object::Create("Background", transform());
        auto* img = base->AddComponent<Image>();
        img->sprite = SpriteShapes::Ring(px, std::max(4, px / 14), 2.0f);
        img->color = Color(1, 1, 1, 0.55f);
        img->raycastTarget = false;
        background = RectTransform::Of(base);
        background->Place({0.5f, 0.5f}, Vector2::zero, {baseSize, baseSize});
    }
    if (!handle && background) {
        const float knob = baseSize * 0.45f;
        Object* k = Object::Create("Handle", background->transform());
        auto* img = k->AddComponent<Image>();
        img->sprite = SpriteShapes::Circle(std::max(8, static_cast<int>(std::lround(knob))), 2.0f);
        img->color = Color(1, 1, 1, 0.85f);
        img->raycastTarget = false;
        handle = RectTransform::Of(k);
        handle->Place({0.5f, 0.5f}, Vector2::zero, {knob, knob});
    }
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (held_ || !background) return;
    held_ = true;
    pointerId_ = e.pointerId;
    Transform* base = background->transform();
    // Saved before the base moves, since Release puts a dynamic base back here.
    restPosition_ = base->localPosition();
    if (dynamic) {
        RectTransform* area = RectTransform::Of(object());
        Vector2 local;
        if (RectTransform::ScreenPointToLocalPointInRectangle(area, e.position, local)) {
            // Keep the whole base inside the area.
            const Rect r = area->rect();
            const Vector2 half = background->rect().size() * 0.5f;
            // std::clamp needs its low bound at or below the high one, so an area no wider than
            // the base uses its centre instead. With a centred pivot, a 600-wide area holds a
            // 240-wide base to x -180..180.
            local.x = r.width > 2 * half.x ? std::clamp(local.x, r.xMin() + half.x, r.xMax() - half.x) : r.center().x;
            local.y = r.height > 2 * half.y ? std::clamp(local.y, r.yMin() + half.y, r.yMax() - half.y) : r.center().y;
            base->SetLocalPosition({local.x, local.y, restPosition_.z});
        }
    }
    // Measured after the base has moved, so an unclamped press on a centre-pivoted dynamic base
    // starts at zero.
    Follow(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (held_ && e.pointerId == pointerId_) Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (held_ && e.pointerId == pointerId_) Release();
}

void Joystick::OnDisable() {
    if (held_) Release();
    input_ = Vector2::zero;
}

// With radius 120, a point 60 units right of centre gives (0.5, 0), and one 300 units away is cut
// to length 1. The dead zone zeroes short vectors without rescaling the rest: at deadZone 0.2, a
// length of 0.25 stays 0.25. When the point can't be converted, the last input stays.
void Joystick::Follow(Vector2 screenPoint) {
    RectTransform* base = background.get();
    if (!base) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(base, screenPoint, local)) return;
    const Rect r = base->rect();
    const float radius = std::max(r.width, r.height) * 0.5f;
    if (radius <= 0) return;
    Vector2 v = (local - r.center()) / radius;
    if (v.sqrMagnitude() > 1.0f) v = v.normalized();
    input_ = v.magnitude() < deadZone ? Vector2::zero : v;
    if (RectTransform* knob = handle.get()) knob->SetAnchoredPosition(input_ * radius * handleRange);
}

void Joystick::Release() {
    held_ = false;
    input_ = Vector2::zero;
    if (RectTransform* knob = handle.get()) knob->SetAnchoredPosition(Vector2::zero);
    if (RectTransform* base = background.get(); base && dynamic) base->transform()->SetLocalPosition(restPosition_);
}

} // namespace engine
