#include "engine/physics/CharacterController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeMath.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float ScaleXZ(const Vector3& s) { return std::max(std::fabs(s.x), std::fabs(s.z)); }

constexpr int kUpAxis = 1;
constexpr int kSlideIterations = 4;

} // namespace

void CharacterController::SetHeight(float h) {
    height_ = h;
    MarkShapeDirty();
}

void CharacterController::SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
}

void CharacterController::SetCenter(const Vector3& c) {
    center_ = c;
    MarkShapeDirty();
}

void CharacterController::SetSlopeLimit(float degrees) { slopeLimit_ = Mathf::Clamp(degrees, 0.0f, 180.0f); }

void CharacterController::WorldCapsule(Vector3& bottom, Vector3& top, float& radius) const {
    const Transform* t = transform();
    float h;
    shape::ScaleCapsule(t->lossyScale(), kUpAxis, height_, radius_, h, radius);
    shape::CapsuleSegment(t->TransformPoint(center_), Vector3::up, h, radius, bottom, top);
}

Bounds CharacterController::bounds() const {
    Vector3 a, b;
    float r;
    WorldCapsule(a, b, r);
    return shape::CapsuleBounds(a, b, r);
}

std::shared_ptr<btCollisionShape> CharacterController::BuildShape(const Vector3& scale) const {
    float h, r;
    shape::ScaleCapsule(scale, kUpAxis, height_, radius_, h, r);
    return std::make_shared<btCapsuleShape>(r, h - 2.0f * r);
}

void CharacterController::ShapePose(Vector3& position, Quaternion& rotation) const {
    // Always upright, whatever the object's rotation.
    position = transform()->TransformPoint(center_);
    rotation = Quaternion::identity;
}

bool CharacterController::Overlaps(const Vector3& point, float radius) const {
    Vector3 a, b;
    float r;
    WorldCapsule(a, b, r);
    return shape::CapsuleOverlaps(a, b, r, point, radius);
}

void CharacterController::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    Vector3 a, b;
    float r;
    WorldCapsule(a, b, r);
    shape::AppendCapsule(a, b, r, vertices, indices);
}

// Collide-and-slide in three passes, as characters move: up (by the step offset and any upward
// motion), sideways (the horizontal motion, sliding along what it meets) and down (back by the
// step, plus any downward motion), landing on what lies below.
uint32_t CharacterController::Move(const Vector3& motion) {
    if (!isActiveAndEnabled()) return kCollisionNone;
    PhysicsWorld* world = PhysicsWorld::Get();
    if (!world) return kCollisionNone;
    world->Sync();

    const Vector3 scale = transform()->lossyScale();
    Vector3 bottom, top;
    float radius;
    WorldCapsule(bottom, top, radius);
    const float skin = std::max(skinWidth_ * ScaleXZ(scale), 1e-4f);
    const float step = stepOffset_ * std::fabs(scale.y);
    const float minWalkableNormalY = std::cos(slopeLimit_ * Mathf::Deg2Rad) - 1e-4f;
    const float feet = bottom.y - radius;
    const float probe = 0.02f + 0.01f * radius;
    const Vector3 horizontal(motion.x, 0.0f, motion.z);

    struct Attempt {
        Vector3 offset = Vector3::zero;
        uint32_t flags = kCollisionNone;
        bool grounded = false;
        bool steepLanding = false; // came down on ground steeper than the slope limit
    };

    // Moves the capsule (displaced by `offset`) along `move`, stopping a skin short of the first
    // obstacle; on contact, `move` keeps what is left of it.
    auto advance = [&](Vector3& offset, Vector3& move, SweepContact& hit) {
        const float length = move.magnitude();
        if (length <= 1e-6f) return false;
        const Vector3 dir = move / length;
        if (!world->SweepCharacter(*this, bottom + offset, top + offset, radius, dir * (length + skin), hit)) {
            offset += move;
            move = Vector3::zero;
            return false;
        }
        const float travel = Mathf::Clamp(hit.distance - skin, 0.0f, length);
        offset += dir * travel;
        move = dir * (length - travel);
        return true;
    };

    auto attempt = [&](float stepUp) {
        Attempt a;
        SweepContact hit;
        // Up.
        float lifted = 0.0f;
        if (const float up = stepUp + std::max(motion.y, 0.0f); up > 0.0f) {
            Vector3 move = Vector3::up * up;
            if (advance(a.offset, move, hit) && motion.y > 0.0f) a.flags |= kCollisionAbove;
            lifted = std::min(stepUp, a.offset.y);
        }
        // Sideways. A contact counts as walkable ground (slid along, up a ramp) when it is gentle
        // enough and no higher than the step reaches; anything else is a wall, slid along
        // horizontally so it is never climbed.
        Vector3 move = horizontal;
        for (int i = 0; i < kSlideIterations && move.sqrMagnitude() > 1e-12f; ++i) {
            if (!advance(a.offset, move, hit)) break;
            const Vector3& n = hit.normal;
            if (n.y >= minWalkableNormalY && hit.point.y <= feet + stepUp + skin) {
                a.flags |= kCollisionBelow;
                a.grounded = true;
                move -= n * Vector3::Dot(move, n);
                continue;
            }
            a.flags |= n.y < -0.7f ? kCollisionAbove : kCollisionSides;
            Vector3 flat(n.x, 0.0f, n.z);
            if (flat.sqrMagnitude() < 1e-8f) break;
            flat = flat.normalized();
            move -= flat * Vector3::Dot(move, flat);
        }
        // Down. Steep ground does not hold the capsule: it slides down along it. Whether ground is
        // steep is told by the face touched, so landing on the edge of a step counts as the step.
        move = Vector3::down * (lifted + std::max(-motion.y, 0.0f));
        for (int i = 0; i < kSlideIterations && move.sqrMagnitude() > 1e-12f; ++i) {
            if (!advance(a.offset, move, hit)) break;
            Vector3 outward = hit.point - (bottom + a.offset);
            outward.y = 0.0f;
            outward = outward.sqrMagnitude() > 1e-8f ? outward.normalized() : Vector3::zero;
            const Vector3 ground = world->SurfaceNormalBelow(hit.collider, hit.point, outward, probe, hit.normal);
            // After a step, only ground the step could reach holds the capsule.
            const bool reachable = stepUp <= 0.0f || hit.point.y <= feet + stepUp + skin;
            if (ground.y >= minWalkableNormalY && reachable) {
                a.flags |= kCollisionBelow;
                a.grounded = true;
                break;
            }
            a.flags |= kCollisionSides;
            a.steepLanding = true;
            move -= hit.normal * Vector3::Dot(move, hit.normal);
        }
        return a;
    };

    const float stepUp = grounded_ && horizontal.sqrMagnitude() > 1e-12f ? step : 0.0f;
    Attempt result = attempt(stepUp);
    // The step must not carry the capsule up onto ground too steep to stand on.
    if (stepUp > 0.0f && result.steepLanding && result.offset.y > skin) result = attempt(0.0f);

    transform()->SetPosition(transform()->position() + result.offset);
    world->SyncCollider(this);
    grounded_ = result.grounded;
    flags_ = result.flags;
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.0f ? result.offset / dt : Vector3::zero;
    return flags_;
}

} // namespace engine
