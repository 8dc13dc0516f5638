#pragma once
// BotLook: on a seeker bot, bends the neck and head toward a look point and swings the right
// arm so the gun in its hand points at a target, on top of the frame's animated pose. Callers
// only set the mode; the work runs after animation. Angles are degrees, rates per second, and
// every ease is 1 - e^(-rate * dt).

#include "LateOrder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

class BotLook : public engine::Behaviour {
public:
    static constexpr int kExecutionOrder = LateOrder::kBoneAim;

    // Largest head turn left or right of the body's facing.
    float maxYaw = 68.0f;
    // Largest head tilt up or down from level.
    float maxPitch = 38.0f;
    // Easing rate of the head turn.
    float turnSpeed = 6.0f;
    // Share of the turn the neck takes; the head takes the rest (0..1).
    float neckShare = 0.45f;
    // Largest arm correction in combat aim.
    float aimMaxAngle = 80.0f;
    // Easing rate of the arm in combat aim.
    float aimSpeed = 12.0f;
    // Share of the full correction while scanning (0: animated arm, 1: points at the look point).
    float looseAimFactor = 0.55f;
    // Largest arm correction while scanning.
    float looseAimMaxAngle = 45.0f;
    // Easing rate of the arm while scanning or relaxing.
    float looseAimSpeed = 5.0f;

    // The head looks at the point.
    void LookAt(const engine::Vector3& worldPoint);
    // The head eases back to straight ahead; both aim modes off.
    void LookForward();
    // Combat aim at the point (scan aim off).
    void AimAt(const engine::Vector3& worldPoint);
    // Scan aim toward the point (combat aim off).
    void AimLoose(const engine::Vector3& worldPoint);
    // Both aim modes off; the head keeps its target.
    void AimRelax();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void AimArm(float dt);
    // Turns `bone` about world up by yaw and about `axis` by -pitch, over its animated rotation.
    static void Bend(engine::Transform* bone, float yaw, float pitch, const engine::Vector3& axis);

    engine::Handle<engine::Transform> head;
    engine::Handle<engine::Transform> neck;
    engine::Handle<engine::Transform> rightArm;
    engine::Handle<engine::Transform> root;
    engine::Handle<engine::Transform> gun;

    engine::Vector3 _lookPoint;
    engine::Vector3 _aimPoint;
    engine::Vector3 _loosePoint;
    bool _hasTarget = false;
    bool _aiming = false;
    bool _looseAim = false;
    float _yaw = 0.0f;
    float _pitch = 0.0f;
    engine::Quaternion _armAim = engine::Quaternion::identity;
};
