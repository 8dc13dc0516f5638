// Investigation: a seeker walks to a suspicious point, looks around there until its time runs
// out, then patrols again.

#include "BotSeekController.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kArriveFactor = 2.5f;
constexpr float kHeadwayPeriod = 1.4f;
constexpr float kMinHeadway = 4.0f;
constexpr float kTurnRate = 10.0f;

} // namespace

// The chase that follows a detection comes later: until then a detecting bot goes on with what
// it was doing until it acts, and a lost target changes nothing.
void BotSeekController::OnTargetDetected(SeekBot&, Transform*, float) {}

void BotSeekController::OnTargetLost(SeekBot&, float) {}

void BotSeekController::BeginInvestigate(SeekBot& b, const Vector3& point) {
    SetMode(b, Mode::Investigating);
    b.investigatePoint = point;
    b.investigateTimer = engine::Mathf::Max(0.5f, investigateTime);
    DropPoint(b, false);
    ForgetPath(b);
    b.repathTimer = b.targetTimer = b.stuckTimer = b.sidestepTimer = b.noProgressTimer = b.progressTimer = 0.0f;
    b.bestDist = std::numeric_limits<float>::max();
    b.progressAnchor = b.tf ? b.tf->position() : Vector3::zero;
}

void BotSeekController::StepInvestigate(SeekBot& b, float dt) {
    Transform* tf = b.tf.get();
    if (!tf) return;
    b.investigateTimer -= dt;

    if (HorizDist(tf->position(), b.investigatePoint) <= kArriveFactor * arriveDistance || b.investigateTimer <= 0.0f) {
        SetSpeed(b, 0.0f);
        LookAroundInPlace(b, dt);
        if (b.investigateTimer <= 0.0f) EndInvestigate(b);
        return;
    }

    b.repathTimer -= dt;
    if (b.corners.empty() || b.ci >= static_cast<int>(b.corners.size()) || b.repathTimer <= 0.0f) {
        b.corners = ComputePath(Feet(b), b.investigatePoint);
        b.ci = 0;
        b.repathTimer = repathInterval;
        if (b.corners.empty()) {
            EndInvestigate(b);
            return;
        }
    }

    const Vector3 corner = b.corners[static_cast<size_t>(b.ci)];
    const Vector3 pos = tf->position();
    const float cornerDist = HorizDist(pos, corner);
    if (cornerDist <= arriveDistance) {
        ++b.ci;
        return;
    }

    Vector3 d = Vector3(corner.x - pos.x, 0.0f, corner.z - pos.z) / engine::Mathf::Max(cornerDist, 0.001f);
    const Vector3 sep = SeparationFrom(b);
    if (sep.sqrMagnitude() > 0.0f) d = (d + sep * botAvoidStrength).normalized();
    MoveBot(b, d * walkSpeed * dt);
    SetSpeed(b, 1.0f);
    if (d.sqrMagnitude() > 0.001f)
        tf->SetRotation(engine::Quaternion::Slerp(tf->rotation(), engine::Quaternion::LookRotation(d), kTurnRate * dt));

    b.progressTimer += dt;
    if (b.progressTimer >= kHeadwayPeriod) {
        const float headway = HorizDist(tf->position(), b.progressAnchor);
        b.progressTimer = 0.0f;
        b.progressAnchor = tf->position();
        if (headway < kMinHeadway) EndInvestigate(b);
    }
}

void BotSeekController::EndInvestigate(SeekBot& b) {
    ForgetPath(b);
    SetMode(b, Mode::Patrolling);
    b.investigateTimer = 0.0f;
    DropPoint(b, false);
    b.repathTimer = b.progressTimer = 0.0f;
    b.progressAnchor = b.tf ? b.tf->position() : Vector3::zero;
    SetSpeed(b, 0.0f);
}
