/*
 * Holds the settings of a ragdoll joint and tells the physics world when they change. Enabling
 * registers the joint; disabling or destroying it unregisters it. Setters store their value first
 * and then call Changed, so the world reads the new setting when it handles the change.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Defined here rather than in the header, where JointState is still an incomplete type that
// unique_ptr could not delete.
CharacterJoint::CharacterJoint() = default;

// state_ is left out, so the copy starts without a constraint and gets its own. It still refers to
// the same connected body as the source.
CharacterJoint::CharacterJoint(const CharacterJoint& other)
    : Component(other), connectedBody_(other.connectedBody_), anchor_(other.anchor_), axis_(other.axis_),
      swingAxis_(other.swingAxis_), lowTwist_(other.lowTwist_), highTwist_(other.highTwist_), swing1_(other.swing1_),
      swing2_(other.swing2_), projection_(other.projection_), projectionDistance_(other.projectionDistance_),
      enableCollision_(other.enableCollision_) {}

CharacterJoint::~CharacterJoint() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(this);
}

void CharacterJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Register(this);
}

void CharacterJoint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(this);
}

void CharacterJoint::Changed(bool frames) {
    // Without state_ there is no joint to update, and the stored settings are enough. Moving the
    // anchor, an axis or the connected body clears framesTaken; changing limits keeps the rest
    // pose.
    if (!state_) return;
    if (frames) state_->framesTaken = false;
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->JointChanged(this);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    Changed(true);
}

void CharacterJoint::SetAnchor(const Vector3& a) {
    anchor_ = a;
    Changed(true);
}

void CharacterJoint::SetAxis(const Vector3& a) {
    axis_ = a;
    Changed(true);
}

void CharacterJoint::SetSwingAxis(const Vector3& a) {
    swingAxis_ = a;
    Changed(true);
}

void CharacterJoint::SetLowTwistLimit(float degrees) {
    // Clamps this limit alone, so 250 becomes 180; it isn't compared with the high limit, and
    // callers keep the two in order.
    lowTwist_ = Mathf::Clamp(degrees, -180.0f, 180.0f);
    Changed(false);
}

void CharacterJoint::SetHighTwistLimit(float degrees) {
    highTwist_ = Mathf::Clamp(degrees, -180.0f, 180.0f);
    Changed(false);
}

void CharacterJoint::SetSwing1Limit(float degrees) {
    swing1_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
    Changed(false);
}

void CharacterJoint::SetSwing2Limit(float degrees) {
    swing2_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
    Changed(false);
}

void CharacterJoint::SetEnableCollision(bool on) {
    enableCollision_ = on;
    Changed(false);
}

} // namespace engine
