/*
 * Layers a look and an aim on top of the animated pose of a character. The public calls only store
 * points and mode flags; LateUpdate reads them each frame, eases the head angles, bends neck and
 * head, then hands over to the arm. Bends multiply onto the bones' current rotations, so the
 * animation must pose those bones afresh each frame or the turns would pile up. The eased state
 * lives in _yaw, _pitch and _armAim, so mode changes blend instead of snapping.
 */
#include "BotLook.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <cmath>

using engine::Mathf;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Beyond this the head has nothing to turn toward (0.2 units).
constexpr float kMinLookSqr = 0.04f;
// A target farther than this from the bot's facing would twist the arm backwards.
constexpr float kMaxAimOffFacing = 110.0f;
// Smaller arm corrections are left to the animation.
constexpr float kMinArmAngle = 0.15f;

// Guards _armAim: it carries over between frames, so one non-finite axis would spoil every later
// pose.
bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

void BotLook::LookAt(const Vector3& worldPoint) {
    _lookPoint = worldPoint;
    _hasTarget = true;
}

void BotLook::LookForward() {
    _hasTarget = false;
    _aiming = false;
    _looseAim = false;
}

void BotLook::AimAt(const Vector3& worldPoint) {
    _aimPoint = worldPoint;
    _aiming = true;
    _looseAim = false;
}

void BotLook::AimLoose(const Vector3& worldPoint) {
    _loosePoint = worldPoint;
    _looseAim = true;
    _aiming = false;
}

void BotLook::AimRelax() {
    _aiming = false;
    _looseAim = false;
}

void BotLook::Awake() {
    Transform* self = transform();
    root = self;
    head = self->FindDeep("mixamorig:Head");
    neck = self->FindDeep("mixamorig:Neck");
    rightArm = self->FindDeep("mixamorig:RightArm");
}

void BotLook::LateUpdate() {
    Transform* headTf = head.get();
    Transform* rootTf = root.get();
    // Without a head bone the arm does not aim either; past this point AimArm can rely on root.
    if (!headTf || !rootTf) return;
    const float dt = engine::Time::deltaTime();

    Vector3 facing = rootTf->forward();
    facing.y = 0.0f;
    facing = facing.sqrMagnitude() < 0.001f ? Vector3::forward : facing.normalized();
    // Facing turned a quarter about up: (0,0,1) gives (1,0,0), so positive yaw is to the right.
    const Vector3 right(facing.z, 0.0f, -facing.x);

    float yaw = 0.0f;
    float pitch = 0.0f;
    const Vector3 toLook = _lookPoint - headTf->position();
    if (_hasTarget && toLook.sqrMagnitude() > kMinLookSqr) {
        const Vector3 n = toLook.normalized();
        const float x = Vector3::Dot(n, right);
        const float z = Vector3::Dot(n, facing);
        // A point directly to the right gives 90 degrees, cut to 68 by the default maxYaw.
        yaw = Mathf::Clamp(std::atan2(x, z) * Mathf::Rad2Deg, -maxYaw, maxYaw);
        pitch = Mathf::Clamp(std::atan2(n.y, Mathf::Max(0.01f, std::sqrt(x * x + z * z))) * Mathf::Rad2Deg,
                             -maxPitch, maxPitch);
    }

    const float k = Mathf::Clamp01(Mathf::ExpEase(turnSpeed, dt));
    _yaw += (yaw - _yaw) * k;
    _pitch += (pitch - _pitch) * k;

    // With the default share, a yaw of 60 splits into 27 for the neck and 33 for the head.
    if (Transform* neckTf = neck.get()) Bend(neckTf, _yaw * neckShare, _pitch * neckShare, right);
    Bend(headTf, _yaw * (1.0f - neckShare), _pitch * (1.0f - neckShare), right);

    AimArm(dt);
}

void BotLook::Bend(Transform* bone, float yaw, float pitch, const Vector3& axis) {
    bone->SetRotation(Quaternion::AngleAxis(yaw, Vector3::up) * Quaternion::AngleAxis(-pitch, axis) *
                      bone->rotation());
}

void BotLook::AimArm(float dt) {
    Transform* arm = rightArm.get();
    if (!arm) return;
    Transform* rootTf = root.get();
    // Looked up again each frame until found, so the gun may appear after Awake.
    if (!gun)
        if (Transform* found = rootTf->FindDeep("BotGun")) gun = found;

    const bool combat = _aiming;
    const Vector3 target = combat ? _aimPoint : _loosePoint;
    const float factor = combat ? 1.0f : Mathf::Clamp01(looseAimFactor);
    const float limit = combat ? aimMaxAngle : looseAimMaxAngle;
    const float rate = combat ? aimSpeed : looseAimSpeed;

    // Stays identity when no aim applies, which eases the arm back to its animated pose.
    Quaternion correction = Quaternion::identity;
    Transform* gunTf = gun.get();
    if ((_aiming || _looseAim) && factor > 0.001f && gunTf) {
        const Vector3 d = target - gunTf->position();
        if (d.sqrMagnitude() > kMinLookSqr) {
            const Vector3 n = d.normalized();
            if (Vector3::Angle(n, rootTf->forward()) <= kMaxAimOffFacing) {
                float angle = 0.0f;
                Vector3 axis;
                Quaternion::FromToRotation(gunTf->forward(), n).ToAngleAxis(angle, axis);
                // Takes the short way round: 350 becomes -10, so scaling and clamping act on the
                // small turn.
                if (angle > 180.0f) angle -= 360.0f;
                // With defaults, a gun 100 degrees off gets 80 in combat, but 55 cut to 45 while
                // scanning.
                if (IsFinite(axis)) correction = Quaternion::AngleAxis(Mathf::Clamp(factor * angle, -limit, limit), axis);
            }
        }
    }

    _armAim = Quaternion::Slerp(_armAim, correction, Mathf::ExpEase(rate, dt));
    if (Quaternion::Angle(_armAim, Quaternion::identity) > kMinArmAngle)
        arm->SetRotation(_armAim * arm->rotation());
}
