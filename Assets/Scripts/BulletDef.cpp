/*
 * Turns a shooter's settings into a bullet object in the scene, ready to be armed. Spawn either
 * copies the template and fills in what it leaves unset, or builds a sphere through MakeSphere and
 * sets the flight values itself. Both paths can end up in AddTracer, which reads the object's
 * scale and material, so it has to run after those are in place.
 */
#include "BulletDef.h"

#include "Bullet.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/TrailRenderer.h"

using engine::Object;
using engine::Vector3;

namespace {

constexpr float kTracerTime = 0.25f;
// Tracer start width per unit of the bullet's scale.
constexpr float kTracerWidthShare = 0.6f;
constexpr float kEmissionGain = 2.2f;
constexpr float kMinRadius = 0.01f;

void AddTracer(Object* go, const BulletDef& def) {
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = kTracerTime;
    // A fallback sphere of size 1.2 gets a start width of 0.72, unless minTracerWidth asks for
    // more.
    trail->startWidth = engine::Mathf::Max(def.minTracerWidth, go->transform()->localScale().x * kTracerWidthShare);
    trail->endWidth = 0.0f;
    trail->numCapVertices = 2;
    if (const auto* mr = go->GetComponent<engine::MeshRenderer>()) trail->SetSharedMaterial(mr->sharedMaterial());
    trail->startColor = def.color;
    trail->endColor = engine::Color(def.color.r, def.color.g, def.color.b, 0.0f);
}

Object* MakeSphere(const BulletDef& def, const Vector3& origin, const engine::Quaternion& rot) {
    Object* go = engine::Primitives::CreateVisual(engine::PrimitiveType::Sphere);
    // The visible sphere must not carry a collider: IsValidHit exempts the shooter's colliders,
    // not the bullet's own, so the sweep could report the bullet itself.
    if (auto* col = go->GetComponent<engine::Collider>()) Object::Destroy(col);
    go->transform()->SetLocalScale(Vector3::one * def.size);
    go->transform()->SetPositionAndRotation(origin, rot);
    auto* mr = go->GetComponent<engine::MeshRenderer>();
    mr->shadowCastingMode = engine::ShadowCastingMode::Off;
    if (const auto& m = mr->material()) {
        m->SetColor(def.color);
        if (m->HasProperty("_BaseColor")) m->SetColor("_BaseColor", def.color);
        if (m->HasProperty("_EmissionColor")) {
            m->EnableKeyword("_EMISSION");
            m->SetColor("_EmissionColor", def.color * kEmissionGain);
        }
    }
    return go;
}

} // namespace

Bullet* BulletDef::Spawn(const Vector3& origin, const Vector3& dir) const {
    // A zero direction has no facing to build a rotation from, hence the identity.
    const engine::Quaternion rot =
        dir.sqrMagnitude() > 0.0f ? engine::Quaternion::LookRotation(dir) : engine::Quaternion::identity;
    if (prefab) {
        Object* go = Object::Instantiate(prefab, origin, rot);
        go->SetName(name);
        Bullet* bullet = go->GetComponent<Bullet>();
        if (!bullet) bullet = go->AddComponent<Bullet>();
        // Zero or less counts as unset, so a positive value on the template's bullet wins over
        // this definition. The radius is half the size, 0.6 for 1.2, and never below kMinRadius on
        // this path.
        if (bullet->speed <= 0.0f) bullet->speed = speed;
        if (bullet->maxLife <= 0.0f) bullet->maxLife = life;
        if (bullet->radius <= 0.0f) bullet->radius = engine::Mathf::Max(kMinRadius, size * 0.5f);
        if (!go->GetComponent<engine::TrailRenderer>()) AddTracer(go, *this);
        return bullet;
    }
    Object* go = MakeSphere(*this, origin, rot);
    go->SetName(name);
    AddTracer(go, *this);
    Bullet* bullet = go->AddComponent<Bullet>();
    bullet->speed = speed;
    bullet->maxLife = life;
    bullet->radius = size * 0.5f;
    return bullet;
}
