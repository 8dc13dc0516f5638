// Chase, investigation and back-up: a detection alerts a seeker, which walks to where it last
// detected its target; after loseTrack seconds without one it investigates where the target
// was, or was heading, then patrols again. Sightings and lost targets call idle allies nearby.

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
// Share of a new velocity sample in the smoothed velocity.
constexpr float kVelocitySmoothing = 0.4f;
// A velocity sample needs at least this much time since the last detection.
constexpr float kMinSampleTime = 0.0001f;
// A predicted point is snapped onto the floor's mesh within this radius, no higher than this
// above the floor.
constexpr float kPredictSnapRadius = 12.0f;
constexpr float kPredictRise = 4.0f;
// An ally already investigating within this many arrival distances of a call's point ignores it.
constexpr float kCallExclusion = 2.0f;
// Seconds an answering ally has beyond its walk there.
constexpr float kCallSpare = 3.0f;

} // namespace

float BotSeekController::WalkAllowance(float distance, float walkSpeed, float spare) {
    return distance / engine::Mathf::Max(1.0f, walkSpeed) + spare;
}

Vector3 BotSeekController::LeadPoint(const Vector3& from, const Vector3& velocity, float leadSeconds, float maxDist) {
    const float speed = Flat(velocity).magnitude();
    if (speed <= 0.0f) return from;
    return from + Flat(velocity) / speed * engine::Mathf::Min(speed * leadSeconds, maxDist);
}

// ---- alert -------------------------------------------------------------------------------

void BotSeekController::OnTargetDetected(SeekBot& b, Transform* target, float dt) {
    const Vector3 at = target->position();
    const bool newAlert = b.mode != Mode::Chasing;
    if (newAlert) {
        DropPoint(b, false);
        b.progressTimer = 0.0f;
        b.progressAnchor = b.tf->position();
        b.seenHasVel = false;
        b.seenVel = Vector3::zero;
        SetMode(b, Mode::Chasing);
    } else if (b.seenTarget.get() != target) {
        // Another target: the way from the last one's spot to this one is no motion.
        b.seenHasVel = false;
        b.seenVel = Vector3::zero;
    } else if (const float elapsed = b.lostTimer + dt; elapsed > kMinSampleTime) {
        // Over the whole time since the last detection, so a gap does not read as a sprint.
        const Vector3 raw = Flat(at - b.lastSeen) / elapsed;
        b.seenVel = b.seenHasVel ? b.seenVel + (raw - b.seenVel) * kVelocitySmoothing : raw;
        b.seenHasVel = true;
    }
    b.seenTarget = target;
    b.lastSeen = at;
    b.lostTimer = 0.0f;

    if (!packConverge) return;
    b.backupTimer -= dt;
    if (newAlert || b.backupTimer <= 0.0f) {
        CallForBackup(b, at);
        b.backupTimer = convergeInterval;
    }
}

void BotSeekController::OnTargetLost(SeekBot& b, float dt) {
    if (b.mode != Mode::Chasing) return;
    b.lostTimer += dt;
    if (b.lostTimer < loseTrack) return;
    b.lostTimer = 0.0f;
    const Vector3 p = PredictLostPoint(b);
    BeginInvestigate(b, p);
    if (packConverge) CallForBackup(b, p);
}

Vector3 BotSeekController::PredictLostPoint(const SeekBot& b) const {
    if (!predictiveSearch || !b.seenHasVel || b.seenVel.magnitude() < predictMinSpeed) return b.lastSeen;
    const Vector3 q = LeadPoint(b.lastSeen, b.seenVel, predictLead, predictMaxDist);
    Vector3 p;
    if (SampleFloor(q, kPredictSnapRadius, kPredictRise, p)) return {p.x, b.lastSeen.y, p.z};
    return q;
}

// ---- back-up -----------------------------------------------------------------------------

void BotSeekController::CallForBackup(const SeekBot& caller, const Vector3& point) {
    if (!packConverge) return;
    for (SeekBot& ally : bots) {
        if (&ally == &caller || !ally.tf) continue;
        // Chasing, checking a target, still waiting to start or aiming: busy.
        const bool free = ally.mode == Mode::Patrolling || ally.mode == Mode::Scanning || ally.mode == Mode::Investigating;
        if (!free || ally.sniffHoldTimer > 0.0f) continue;
        const float d = HorizDist(ally.tf->position(), point);
        if (d > convergeRadius) continue;
        if (ally.mode == Mode::Investigating && HorizDist(ally.investigatePoint, point) <= kCallExclusion * arriveDistance)
            continue;
        BeginInvestigate(ally, point);
        ally.investigateTimer = engine::Mathf::Max(investigateTime, WalkAllowance(d, walkSpeed, kCallSpare));
    }
}

// ---- investigation -----------------------------------------------------------------------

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

    // Arrived, or at the last corner of a path that ends short of the point: as near as it gets.
    const bool atPoint = HorizDist(tf->position(), b.investigatePoint) <= kArriveFactor * arriveDistance;
    const bool atPathEnd = !b.corners.empty() && HorizDist(tf->position(), b.corners.back()) <= arriveDistance;
    if (atPoint || atPathEnd || b.investigateTimer <= 0.0f) {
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

    Vector3 d = Flat(corner - pos) / engine::Mathf::Max(cornerDist, 0.001f);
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
