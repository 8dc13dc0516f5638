/*
 * Flies a bullet by sweeping a sphere over the distance it is about to cover in the frame, so a
 * fast shot cannot skip a thin target between two positions. Update passes the sweep's results
 * through IsValidHit and hands the nearest survivor to OnHit, which informs the stored callback or
 * else the hider controller, then destroys the object. Init and InitShot store the shooter and the
 * receiver of the impact, so one of them has to run before the first Update.
 */
#include "Bullet.h"

#include "BotHideController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

#include <string>
#include <string_view>

using engine::Object;
using engine::Transform;
using engine::Vector3;

void Bullet::Init(BotHideController* h, Transform* shooter) {
    SetHider(h);
    owner = shooter;
}

void Bullet::InitShot(Transform* shooter, std::function<void(Object*)> onHit) {
    onHitCb = std::move(onHit);
    owner = shooter;
}

void Bullet::Update() {
    const float dt = engine::Time::deltaTime();
    const float step = speed * dt;
    Transform* tf = transform();
    const Vector3 origin = tf->position();
    const Vector3 dir = tf->forward();

    // The sweep is as long as this frame's move: at speed 160 and a 1/60 s frame about 2.67 units.
    // At most kHitBuffer results are kept, and the loop below relies on no order among them.
    const int count = engine::Physics::SphereCastNonAlloc(origin, radius, dir, _hits.data(), kHitBuffer, step,
                                                          engine::Physics::kDefaultRaycastLayers,
                                                          engine::QueryTriggerInteraction::Ignore);
    const engine::RaycastHit* best = nullptr;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = _hits[static_cast<size_t>(i)];
        if (!IsValidHit(hit)) continue;
        if (!best || hit.distance < best->distance) best = &hit;
    }
    if (best) {
        tf->SetPosition(best->point);
        OnHit(best->collider->object());
        return;
    }

    tf->SetPosition(origin + dir * step);
    life += dt;
    if (life >= maxLife) Object::Destroy(object());
}

bool Bullet::IsValidHit(const engine::RaycastHit& hit) const {
    const engine::Collider* col = hit.collider;
    if (!col) return false;
    // Once the shooter no longer exists the handle yields null and this exclusion is skipped; the
    // bullet flies on.
    if (const Transform* shooter = owner.get()) {
        if (col->object() == shooter->object()) return false;
        if (col->transform()->IsChildOf(shooter)) return false;
    }
    return !passThroughProps || IsCharacter(col) || BlocksShot(col->object());
}

void Bullet::OnHit(Object* target) {
    engine::Log::Info("[Bullet] Trúng mục tiêu: " + (target ? target->name() : std::string()));
    if (onHitCb)
        onHitCb(target);
    else
        ReportToHider(target);
    Object::Destroy(object());
}

void Bullet::SetHider(BotHideController* h) { hide = h; }

void Bullet::ReportToHider(Object* target) {
    if (BotHideController* h = hide.get()) h->TryShoot(target);
}

bool Bullet::BlocksShot(const Object* go) {
    if (!go) return false;
    const std::string_view name = go->name();
    // Tested first because a name such as "Room_Floor" would otherwise pass as structure through
    // its "Room" head.
    if (name.find("Floor") != std::string_view::npos) return false;

    const size_t underscore = name.find('_');
    // The head is the text before the first underscore: "BathDoor_2" gives "BathDoor", which ends
    // with "Door" and blocks. A leading underscore keeps the whole name.
    const std::string_view head =
        (underscore == std::string_view::npos || underscore == 0) ? name : name.substr(0, underscore);
    const auto contains = [&](std::string_view s) { return name.find(s) != std::string_view::npos; };

    return head.starts_with("Room") || head.starts_with("Window") || head.ends_with("Door") ||
           contains("Wallpaper") || contains("WindowPane") || contains("Walls") || contains("Roof");
}

bool Bullet::IsCharacter(const engine::Collider* col) {
    if (!col) return false;
    if (dynamic_cast<const engine::CharacterController*>(col)) return true;
    return col->GetComponentInParent<engine::Animator>() != nullptr;
}
