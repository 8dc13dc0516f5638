#pragma once
// CharacterJoint: a ball-and-socket joint with twist and swing limits, as between the bones of
// a ragdoll. It joins the Rigidbody on its own object to `connectedBody` (or to the world when
// there is none) at `anchor`.
//
// The twist turns about `axis`; swing 1 about `swingAxis`, swing 2 about axis × swingAxis. Both
// axes and the anchor are in the object's local space; the rest pose is the pose of the two
// bodies when the joint is first built (on the first physics step after it is enabled).
// Limits are degrees; twist limits lie in -180..180 (low ≤ high), swing limits in 0..180.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

#include <memory>

namespace engine {

class Rigidbody;
struct JointState;

class CharacterJoint : public Component {
public:
    CharacterJoint();
    CharacterJoint(const CharacterJoint& other);
    ~CharacterJoint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vector3& anchor() const { return anchor_; }
    void SetAnchor(const Vector3& a);
    const Vector3& axis() const { return axis_; }
    void SetAxis(const Vector3& a);
    const Vector3& swingAxis() const { return swingAxis_; }
    void SetSwingAxis(const Vector3& a);

    float lowTwistLimit() const { return lowTwist_; }
    void SetLowTwistLimit(float degrees);
    float highTwistLimit() const { return highTwist_; }
    void SetHighTwistLimit(float degrees);
    float swing1Limit() const { return swing1_; }
    void SetSwing1Limit(float degrees);
    float swing2Limit() const { return swing2_; }
    void SetSwing2Limit(float degrees);

    // Projection pulls this joint's body back onto the anchor after a step when the two sides
    // drift further apart than projectionDistance (world units); it keeps fast ragdolls from
    // stretching.
    bool enableProjection() const { return projection_; }
    void SetEnableProjection(bool on) { projection_ = on; }
    float projectionDistance() const { return projectionDistance_; }
    void SetProjectionDistance(float d) { projectionDistance_ = d < 0.0f ? 0.0f : d; }
    // Whether the two joined bodies collide with each other. Default off.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // Rebuilds the constraint; `frames` also takes the rest pose again from the current poses.
    void Changed(bool frames);

    Handle<Rigidbody> connectedBody_;
    Vector3 anchor_ = Vector3::zero;
    Vector3 axis_ = Vector3::right;
    Vector3 swingAxis_ = Vector3::up;
    float lowTwist_ = -20.0f;
    float highTwist_ = 70.0f;
    float swing1_ = 40.0f;
    float swing2_ = 0.0f;
    bool projection_ = false;
    float projectionDistance_ = 0.1f;
    bool enableCollision_ = false;

    std::unique_ptr<JointState> state_;
};

} // namespace engine
