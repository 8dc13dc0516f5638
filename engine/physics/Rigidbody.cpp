/*
 * Keeps a rigid body's settings and velocities in plain fields and mirrors them to a Bullet body
 * that PhysicsWorld manages through the shared state_. Enabling registers the component and
 * disabling or destroying it unregisters it. Setters for mass, drag, gravity and mode store the
 * value and report the change, while velocity and force calls go straight to the live Bullet body.
 * Getters read Bullet while the body is simulated and fall back to the fields or the Transform
 * otherwise.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

namespace {

// The live Bullet body when the rigid body is simulated now; changes waiting for the next
// step are applied first, so a velocity set after SetIsKinematic lands on the rebuilt body.
btRigidBody* LiveBody(const std::unique_ptr<BodyState>& state) {
    if (!state) return nullptr;
    if (state->dirty)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->Sync();
    // Read only after the Sync above, which may rebuild the body or change whether it is in the
    // world.
    return state->inWorld ? state->body.get() : nullptr;
}

} // namespace

Rigidbody::Rigidbody() = default;

// Velocities come from the accessors because the fields can lag behind Bullet while the source is
// simulated. state_ is not copied, so the copy has no Bullet body of its own yet.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass_(other.mass_), drag_(other.drag_), angularDrag_(other.angularDrag_),
      isKinematic_(other.isKinematic_), useGravity_(other.useGravity_), interpolate_(other.interpolate_),
      ccd_(other.ccd_), maxAngularVelocity_(other.maxAngularVelocity_), velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    // Find, unlike Get, does not create a physics world during teardown.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Register(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(this);
}

void Rigidbody::SetMass(float m) {
    // Bullet treats zero mass as a static body, so SetMass(0) stores 0.0001 and the body stays
    // dynamic.
    mass_ = std::max(m, 1e-4f);
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->BodyChanged(this);
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(d, 0.0f);
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->BodyChanged(this);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->BodyChanged(this);
}

void Rigidbody::SetIsKinematic(bool k) {
    if (k == isKinematic_) return;
    if (btRigidBody* body = LiveBody(state_); body && !isKinematic_) {
        velocity_ = FromBt(body->getLinearVelocity());
        angularVelocity_ = FromBt(body->getAngularVelocity());
    }
    isKinematic_ = k;
    // From here velocity() reports the stored fields, so a body made kinematic reads as at rest
    // until a velocity is set.
    if (k) velocity_ = angularVelocity_ = Vector3::zero;
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->BodyChanged(this);
}

void Rigidbody::SetUseGravity(bool g) {
    useGravity_ = g;
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->BodyChanged(this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    ccd_ = mode;
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->BodyChanged(this);
}

// Does not apply pending changes, unlike the setters, which go through LiveBody.
Vector3 Rigidbody::velocity() const {
    const btRigidBody* body = state_ && state_->inWorld ? state_->body.get() : nullptr;
    return body && !isKinematic_ ? FromBt(body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // Stored even without a live body, so the value is not lost while disabled or kinematic.
    velocity_ = v;
    if (btRigidBody* body = LiveBody(state_); body && !isKinematic_) {
        body->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a sleeping Bullet body.
        body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    const btRigidBody* body = state_ && state_->inWorld ? state_->body.get() : nullptr;
    return body && !isKinematic_ ? FromBt(body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (btRigidBody* body = LiveBody(state_); body && !isKinematic_) {
        body->setAngularVelocity(ToBt(w));
        body->activate(true);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* body = LiveBody(state_);
    if (!body || isKinematic_) return;
    const btVector3 f = ToBt(force);
    // Force accumulates until the next step; the other two modes alter the velocity at once, and
    // VelocityChange ignores mass.
    switch (mode) {
    case ForceMode::Force: body->applyCentralForce(f); break;
    case ForceMode::Impulse: body->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + f); break;
    }
    body->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    btRigidBody* body = LiveBody(state_);
    if (!body || isKinematic_) return;
    const btVector3 f = ToBt(force);
    // Bullet expects the offset from the centre of mass in world axes, not a world point.
    const btVector3 arm = ToBt(position) - body->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: body->applyForce(f, arm); break;
    case ForceMode::Impulse: body->applyImpulse(f, arm); break;
    // Scaling by mass cancels Bullet's division: with mass 2, a change of 3 becomes impulse 6, and
    // 6 / 2 = 3. The spin still depends on the inertia.
    case ForceMode::VelocityChange: body->applyImpulse(f * mass_, arm); break;
    }
    body->activate(true);
}

Vector3 Rigidbody::position() const {
    if (!state_ || !state_->inWorld) return transform()->position();
    // Bullet stores the centre of mass pose, object pose * principal, so the inverse recovers the
    // object. With an unrotated body at height 5 and a principal offset of 1 up, the result is
    // height 4.
    return FromBt((state_->body->getWorldTransform() * state_->principal.inverse()).getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!state_ || !state_->inWorld) return transform()->rotation();
    return FromBt((state_->body->getWorldTransform() * state_->principal.inverse()).getRotation());
}

} // namespace engine
