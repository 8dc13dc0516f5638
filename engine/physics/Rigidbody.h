#pragma once
// Rigidbody: simulates the colliders of its object as one body, stepped at 50 Hz in the
// fixed-step slot. Bodies work on transforms deep in a hierarchy (the bones of a ragdoll): the
// body writes its object's world pose after each step, with the pose interpolated between the
// last two steps every frame when `interpolation` is on.
//
// A kinematic body follows its transform (script or animation moves it) and pushes dynamic
// bodies; character controllers collide with kinematic bodies but pass dynamic ones.
// Moving the transform of a dynamic body teleports it.
//
// Copies (Instantiate) carry the settings and velocities, never the Bullet body.

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <memory>

namespace engine {

class PhysicsWorld;
struct BodyState;

enum class ForceMode {
    Force,          // mass × distance / s², applied over the next step
    Impulse,        // mass × distance / s, applied at once
    VelocityChange, // distance / s, whatever the mass
};

enum class CollisionDetectionMode {
    Discrete,
    Continuous,
    ContinuousDynamic,
};

class Rigidbody : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Mass units; at least 1e-4.
    float mass() const { return mass_; }
    void SetMass(float m);
    // Linear and angular damping, 1/s.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool k);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    bool interpolation() const { return interpolate_; }
    void SetInterpolation(bool on) { interpolate_ = on; }
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // Radians per second.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w) { maxAngularVelocity_ = w < 0.0f ? 0.0f : w; }

    // World units per second and radians per second (world axes).
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // At a world point: also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

    // World pose of the body as last simulated (not interpolated).
    Vector3 position() const;
    Quaternion rotation() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool interpolate_ = false;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    float maxAngularVelocity_ = 7.0f;
    // Kept here so they survive the body being rebuilt and are set before it exists.
    Vector3 velocity_ = Vector3::zero;
    Vector3 angularVelocity_ = Vector3::zero;

    std::unique_ptr<BodyState> state_;
};

} // namespace engine
