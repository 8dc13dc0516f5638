#pragma once
// CharacterController: an upright capsule that moves by collide-and-slide, for characters.
//
// The capsule's `height` (caps included), `radius`, `center`, `skinWidth` and `stepOffset`
// are local units scaled by the transform: height by its y scale, radius by the larger of its
// x and z scales. It collides with static colliders, kinematic bodies and other controllers,
// never with triggers, dynamic bodies, colliders of its own object or its descendants, or
// colliders it ignores (Physics::IgnoreCollision). It has no gravity of its own.
//
// Queries hit it like any collider. Disabled, it neither collides nor is hit, and moving its
// transform meanwhile simply teleports it.

#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

enum CollisionFlags : uint32_t {
    kCollisionNone = 0,
    kCollisionSides = 1u << 0,
    kCollisionAbove = 1u << 1,
    kCollisionBelow = 1u << 2,
};

class CharacterController : public Collider {
public:
    CharacterController() = default;

    float height() const { return height_; }
    void SetHeight(float h);
    float radius() const { return radius_; }
    void SetRadius(float r);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    // Gap kept between the capsule and what it touches.
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float w) { skinWidth_ = w < 0.0f ? 0.0f : w; }
    // Tallest step climbed while grounded.
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float s) { stepOffset_ = s < 0.0f ? 0.0f : s; }
    // Steepest walkable surface, degrees from horizontal.
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees);

    // Moves by `motion` (world units), sliding along what it meets, climbing steps up to
    // stepOffset while grounded and refusing slopes steeper than slopeLimit. Returns the
    // CollisionFlags touched during the move. Does nothing while disabled or inactive.
    uint32_t Move(const Vector3& motion);

    // Whether the last Move ended on walkable ground.
    bool isGrounded() const { return grounded_; }
    uint32_t collisionFlags() const { return flags_; }
    // World velocity of the last Move (its displacement over the frame time).
    const Vector3& velocity() const { return velocity_; }

    // World-space capsule: centres of the two cap spheres and the radius.
    void WorldCapsule(Vector3& bottom, Vector3& top, float& radius) const;

    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    bool Overlaps(const Vector3& point, float radius) const override;

protected:
    std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    void ShapePose(Vector3& position, Quaternion& rotation) const override;

private:
    float height_ = 2.0f;
    float radius_ = 0.5f;
    Vector3 center_ = Vector3::zero;
    float skinWidth_ = 0.08f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;

    bool grounded_ = false;
    uint32_t flags_ = kCollisionNone;
    Vector3 velocity_ = Vector3::zero;
};

} // namespace engine
