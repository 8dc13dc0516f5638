// Patrol and locomotion of the seekers: the walker with its unsticking layers, search-point
// choice, paths, separation, looking around and the look target.

#include "BotSeekController.h"

#include "BotLook.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"

#include <cmath>

using engine::Quaternion;
using engine::Random;
using engine::Transform;
using engine::Vector3;

namespace {

// Longest step gravity is given: after a half-second hitch the bot falls as if 0.05 seconds had
// passed, not far enough to drop through a floor.
constexpr float kMaxGravityStep = 0.05f;
// A slight downward speed keeps a standing bot pressed to the floor, so it stays grounded and
// follows slopes.
constexpr float kGroundedVy = -2.0f;
constexpr float kPathSnapRadius = 18.0f;
// Seconds without getting nearer by kProgressStep before a search point is given up.
constexpr float kNoProgressLimit = 2.5f;
constexpr float kProgressStep = 0.5f;
// Each period must bring the bot at least kMinHeadway from where the period began, about 2.9 units
// a second, so walkSpeed has to stay well above that. Investigation uses its own constants of the
// same names in the chase code.
constexpr float kHeadwayPeriod = 1.4f;
constexpr float kMinHeadway = 4.0f;
// A step shorter than this share of the intended one counts as stuck.
constexpr float kStuckMoveShare = 0.35f;
constexpr float kSidestepAfter = 0.3f;
constexpr float kSidestepTime = 0.5f;
constexpr float kSidestepForward = 0.35f;
// Longer than kSidestepAfter and kSidestepTime together, so a sidestep gets its chance before the
// bot is moved.
constexpr float kSnapAfter = 1.5f;
constexpr float kStuckSnapRadius = 12.0f;
// Stuck time fades faster than it builds: 0.3 seconds of it are gone after 0.2 seconds of free
// walking.
constexpr float kStuckDecay = 1.5f;
constexpr float kTurnBack = 8.0f;
constexpr float kTurnBackSnapRadius = 14.0f;
// Leaving a circle of this radius counts as having moved on.
constexpr float kIdleDistance = 2.0f;
constexpr float kEscapeSnapRadius = 14.0f;
// Seconds a bot walking back to its spawn has beyond the walk.
constexpr float kEscapeSpare = 4.0f;
// An investigation has arrived within this many arrival distances of its point.
constexpr float kInvestigateArrive = 2.5f;
constexpr float kOnFloorRise = 3.0f;
constexpr float kTurnRate = 10.0f;
constexpr float kGlanceRate = 150.0f;

void TurnToward(Transform* tf, const Vector3& dir, float t) {
    // A flat direction this short has no usable heading, so the rotation is left alone. Otherwise
    // t is the share of the remaining turn made this frame: a rate of 10 over 0.02 seconds turns a
    // fifth of the way.
    const Vector3 flat = BotSeekController::Flat(dir);
    if (flat.sqrMagnitude() <= 0.001f) return;
    tf->SetRotation(Quaternion::Slerp(tf->rotation(), Quaternion::LookRotation(flat), t));
}

} // namespace

Vector3 BotSeekController::FlatFacing(const Transform* tf) {
    const Vector3 f = BotSeekController::Flat(tf->forward());
    // A bot facing straight up or down gets a fixed heading. The result has unit length, which
    // InCone needs to read its dot product as a cosine.
    return f.sqrMagnitude() < 0.001f ? Vector3::forward : f.normalized();
}

float BotSeekController::HorizDist(const Vector3& a, const Vector3& c) {
    // Height is left out, so a pivot above the floor does not keep a bot from arriving.
    const float dx = a.x - c.x, dz = a.z - c.z;
    return std::sqrt(dx * dx + dz * dz);
}

float BotSeekController::TargetBudget(float distance, float walkSpeed) {
    // Allows 2.2 times the direct walk plus 2.5 seconds, held between 4 and 12. A point 20 away at
    // speed 8 gets 2.5 * 2.2 + 2.5 = 8 seconds.
    return engine::Mathf::Clamp(distance / engine::Mathf::Max(1.0f, walkSpeed) * 2.2f + 2.5f, 4.0f, 12.0f);
}

// ---- small movers ------------------------------------------------------------------------

void BotSeekController::SetSpeed(SeekBot& b, float speed) {
    if (engine::Animator* anim = b.anim.get()) anim->SetFloat(SpeedHash, speed);
}

void BotSeekController::ForgetPath(SeekBot& b) {
    // Both go together, as the index is meaningless without its corners. An empty path makes the
    // next steering step compute a new one whatever the repath timer says.
    b.corners.clear();
    b.ci = 0;
}

void BotSeekController::MoveBot(SeekBot& b, const Vector3& motion) {
    engine::CharacterController* cc = b.cc.get();
    // Without an enabled controller the transform is moved directly and nothing stops it.
    if (cc && cc->enabled()) cc->Move(motion);
    else if (Transform* tf = b.tf.get()) tf->SetPosition(tf->position() + motion);
}

Vector3 BotSeekController::Feet(const SeekBot& b) {
    const Transform* tf = b.tf.get();
    if (!tf) return Vector3::zero;
    const engine::CharacterController* cc = b.cc.get();
    if (!cc) return tf->position();
    Vector3 bottom, top;
    float radius = 0.0f;
    cc->WorldCapsule(bottom, top, radius);
    // One radius below the capsule's lower sphere centre. Paths start here because the pivot may
    // be well above the mesh.
    return bottom - Vector3(0.0f, radius, 0.0f);
}

void BotSeekController::PlaceFlat(SeekBot& b, const Vector3& xz) {
    Transform* tf = b.tf.get();
    if (!tf) return;
    engine::CharacterController* cc = b.cc.get();
    // The controller is off during the jump, since it can otherwise hold on to its old position.
    // It is on afterwards even if it was off before.
    if (cc) cc->SetEnabled(false);
    // The height is kept; gravity settles the bot in the following frames.
    tf->SetPosition(Vector3(xz.x, tf->position().y, xz.z));
    if (cc) cc->SetEnabled(true);
}

// ---- the walker --------------------------------------------------------------------------

void BotSeekController::StepBot(SeekBot& b, float dt) {
    Transform* tf = b.tf.get();
    if (!tf) return;

    // The controller has no gravity of its own.
    if (engine::CharacterController* cc = b.cc.get(); cc && cc->enabled()) {
        const float t = engine::Mathf::Min(dt, kMaxGravityStep);
        // Resetting the speed on the ground stops it from growing while the bot stands, which
        // would make it plunge at the next ledge.
        if (cc->isGrounded() && b.vy < 0.0f) b.vy = kGroundedVy;
        else b.vy -= t * botGravity;
        if (engine::Mathf::Abs(b.vy) > 0.001f) cc->Move(Vector3(0.0f, b.vy * t, 0.0f));
    }

    if (b.mode == Mode::Investigating) {
        // Standing still is legitimate in this mode and in sensing, so the idle watch restarts;
        // otherwise EscapeIdle could fire as soon as the bot patrols again.
        b.idleAnchor = tf->position();
        b.idleTimer = 0.0f;
        StepInvestigate(b, dt);
        return;
    }
    if (b.mode == Mode::Sensing) {
        SetSpeed(b, 0.0f);
        LookAroundInPlace(b, dt);
        b.idleAnchor = tf->position();
        b.idleTimer = 0.0f;
        return;
    }

    // The idle watch catches bots that keep stepping without leaving a small area. Zero or less
    // turns it off.
    if (stuckEscapeTime > 0.0f) {
        if (HorizDist(tf->position(), b.idleAnchor) > kIdleDistance) {
            b.idleAnchor = tf->position();
            b.idleTimer = 0.0f;
        } else {
            // Scanning counts as idle time too, so stuckEscapeTime has to be longer than an
            // ordinary scan.
            b.idleTimer += dt;
            if (b.idleTimer >= stuckEscapeTime) {
                EscapeIdle(b);
                return;
            }
        }
    }

    // Destination: the last sighting while chasing, else the claimed search point.
    const bool patrolling = b.mode != Mode::Chasing;
    Vector3 dest = b.lastSeen;
    if (patrolling && !PatrolDestination(b, dt, dest)) return;

    Vector3 d;
    if (!SteerAlongPath(b, dt, dest, patrolling, d)) return;
    // Taken after the gravity step, so the distance handed to Unstick is the walking step alone.
    const Vector3 before = tf->position();
    MoveBot(b, d * walkSpeed * dt);
    SetSpeed(b, 1.0f);
    // Unstick may have moved the bot or dropped its point. The direction and destination are stale
    // then, so the frame ends here.
    if (!Unstick(b, dt, HorizDist(tf->position(), before), patrolling)) return;

    if (!patrolling) {
        // A chasing bot faces the last sighting and not its path, which keeps the target in its
        // viewing cone on a detour.
        TurnToward(tf, b.lastSeen - tf->position(), kTurnRate * dt);
        return;
    }
    if (GiveUpSlowPoint(b, dt, dest)) return;
    TurnToward(tf, d, kTurnRate * dt);
}

bool BotSeekController::PatrolDestination(SeekBot& b, float dt, Vector3& dest) {
    Transform* tf = b.tf.get();
    // No claimed point: pick one and clear all progress marks, or the new point would be given up
    // for the time lost on the old one.
    if (b.targetIdx < 0) {
        b.targetIdx = PickSearchIndex(b);
        ForgetPath(b);
        b.targetTimer = b.progressTimer = 0.0f;
        b.noProgressTimer = 0.0f;
        b.bestDist = std::numeric_limits<float>::max();
        b.progressAnchor = tf->position();
        // Only an empty list of search points leads here.
        if (b.targetIdx < 0) {
            SetSpeed(b, 0.0f);
            return false;
        }
        const float d = Vector3::Distance(tf->position(), searchPoints[static_cast<size_t>(b.targetIdx)]);
        b.targetBudget = TargetBudget(d, walkSpeed);
    }
    dest = searchPoints[static_cast<size_t>(b.targetIdx)];
    if (b.mode == Mode::Patrolling) {
        // Arrival is tested only while patrolling. Once scanning, a bot nudged off the point
        // finishes its look around.
        if (HorizDist(tf->position(), dest) > 2.0f * arriveDistance) return true;
        SetMode(b, Mode::Scanning);
    }

    // Arrived: stand and glance around, then the point is done.
    SetSpeed(b, 0.0f);
    b.scanTimer += dt;
    LookAroundInPlace(b, dt);
    if (b.scanTimer >= scanTime) {
        b.scanTimer = 0.0f;
        // The bot's own claim goes first, then unclaimed points close by are marked too, as this
        // look around covered them.
        DropPoint(b, true);
        MarkScannedAround(tf->position());
        SetMode(b, Mode::Patrolling);
    }
    return false;
}

bool BotSeekController::SteerAlongPath(SeekBot& b, float dt, const Vector3& dest, bool patrolling, Vector3& dir) {
    Transform* tf = b.tf.get();
    // Drops the claimed point as checked and stands still for this frame.
    auto giveUpPoint = [&] {
        SetSpeed(b, 0.0f);
        if (patrolling) DropPoint(b, true);
        return false;
    };

    // Returns true only when `dir` holds a step to take this frame; otherwise the bot does not
    // walk.
    b.repathTimer -= dt;
    const bool pastEnd = b.ci >= static_cast<int>(b.corners.size());
    if (b.corners.empty() || pastEnd || b.repathTimer <= 0.0f) {
        b.corners = ComputePath(Feet(b), dest);
        b.ci = 0;
        b.repathTimer = repathInterval;
        // A path that ends short of the point: it cannot be reached.
        if (patrolling && !b.corners.empty() && HorizDist(b.corners.back(), dest) > 2.0f * arriveDistance) {
            ForgetPath(b);
            return giveUpPoint();
        }
    }
    // Still empty right after a new computation means that no path was found.
    if (b.corners.empty()) return giveUpPoint();
    if (b.ci >= static_cast<int>(b.corners.size())) {
        ForgetPath(b);
        return giveUpPoint();
    }

    const Vector3 corner = b.corners[static_cast<size_t>(b.ci)];
    const Vector3 pos = tf->position();
    const float cornerDist = HorizDist(pos, corner);
    if (cornerDist <= arriveDistance) {
        // Reaching a corner uses up the frame, and the next corner is steered for in the following
        // one.
        ++b.ci;
        // A chasing bot at the end of its way stands there until it sees its target again or
        // gives up, instead of holding its stride on the spot.
        if (!patrolling && b.ci >= static_cast<int>(b.corners.size())) SetSpeed(b, 0.0f);
        return false;
    }

    // The floor on the divisor keeps a tiny distance from blowing up the direction.
    dir = BotSeekController::Flat(corner - pos) / engine::Mathf::Max(cornerDist, 0.001f);
    const Vector3 sep = SeparationFrom(b);
    // Normalizing again means that crowding bends the way but does not change the walking speed.
    if (sep.sqrMagnitude() > 0.0f) dir = (dir + sep * botAvoidStrength).normalized();
    if (b.sidestepTimer > 0.0f) {
        b.sidestepTimer -= dt;
        // The side is the direction turned by 90 degrees, and sidestepDir picks left or right.
        // Heading (0, 0, 1) with 1 gives about (0.94, 0, 0.33): mostly sideways, a little forward.
        const Vector3 side = Vector3(dir.z, 0.0f, -dir.x) * static_cast<float>(b.sidestepDir);
        dir = (dir * kSidestepForward + side).normalized();
    }
    return true;
}

bool BotSeekController::Unstick(SeekBot& b, float dt, float moved, bool patrolling) {
    Transform* tf = b.tf.get();
    b.progressTimer += dt;
    // Net distance over a period catches what single steps miss, such as a bot that circles or
    // slides back and forth at full speed.
    if (b.progressTimer >= kHeadwayPeriod) {
        const float headway = HorizDist(tf->position(), b.progressAnchor);
        b.progressTimer = 0.0f;
        b.progressAnchor = tf->position();
        if (headway < kMinHeadway) {
            AbandonPursuit(b);
            return false;
        }
    }

    // At walkSpeed 10 and a 0.02 second frame the intended step is 0.2, so moving 0.07 or more
    // counts as free.
    if (moved >= walkSpeed * dt * kStuckMoveShare) {
        b.stuckTimer = engine::Mathf::Max(0.0f, b.stuckTimer - kStuckDecay * dt);
        return true;
    }
    b.stuckTimer += dt;
    // First remedy: a sidestep to a random side with a fresh path. It may start again after
    // running out if the bot is still stuck.
    if (b.stuckTimer > kSidestepAfter && b.sidestepTimer <= 0.0f) {
        b.sidestepTimer = kSidestepTime;
        ForgetPath(b);
        b.sidestepDir = Random::value() < 0.5f ? 1 : -1;
        b.repathTimer = 0.0f;
    }
    if (b.stuckTimer <= kSnapAfter) return true;

    Vector3 p;
    // Second remedy: put the bot on walkable floor near it. This depends on a controller and a
    // floor sample; the clean-up below happens either way.
    if (b.cc && SampleFloor(tf->position(), kStuckSnapRadius, kOnFloorRise, p)) PlaceFlat(b, p);
    if (patrolling) DropPoint(b, true);
    b.stuckTimer = b.sidestepTimer = 0.0f;
    ForgetPath(b);
    b.progressTimer = 0.0f;
    b.progressAnchor = tf->position();
    SetSpeed(b, 0.0f);
    return false;
}

// Placeholder
bool BotSeekController::GiveUpSlowPoint(SeekBot& b, float dt, const Vector3& dest) {
    b.targetTimer += dt;
    const float toPoint = HorizDist(b.tf->position(), dest);
    // Only a gain of more than half a unit on the best distance counts: from 10, reaching 9.6 is
    // no progress but 9.4 is. The first call accepts any distance, because the best starts at the
    // largest float.
    if (toPoint < b.bestDist - kProgressStep) {
        b.bestDist = toPoint;
        b.noProgressTimer = 0.0f;
    } else {
        b.noProgressTimer += dt;
    }
    // Two limits: standing still in progress for too long, or overrunning the budget while still
    // creeping nearer.
    if (b.noProgressTimer <= kNoProgressLimit && b.targetTimer <= b.targetBudget) return false;
    // Marked as checked although not reached, so that it is not picked again right away.
    DropPoint(b, true);
    b.noProgressTimer = 0.0f;
    b.bestDist = std::numeric_limits<float>::max();
    b.targetTimer = 0.0f;
    ForgetPath(b);
    SetSpeed(b, 0.0f);
    return true;
}

// ---- search points -----------------------------------------------------------------------

int BotSeekController::PickSearchIndex(SeekBot& b) {
    if (searchPoints.empty()) return -1;
    if (homeInWhenLost && chasePlayer && playerTf) {
        // Share of the round already played: 100 seconds with 40 left gives 0.6. A round without
        // length counts as just begun.
        const float f = roundTime <= 0.01f ? 0.0f : (roundTime - timeLeft) / roundTime;
        if (f >= homeInStartFraction && Random::value() < homeInChance) {
            const int i = NearestSearchPointTo(playerBounds.center);
            if (i >= 0) {
                // The claim is set together with the choice, so the next bot to pick in the same
                // frame sees it.
                claimed[static_cast<size_t>(i)] = true;
                return i;
            }
        }
    }
    // Choices fall back in order: the nearest free point not checked lately, then the free one
    // checked longest ago, then a random one even if another bot has it. With any points at all
    // the result is valid.
    int i = NearestFree(b, true);
    if (i < 0) i = OldestFree(b);
    if (i < 0) i = Random::Range(0, static_cast<int>(searchPoints.size()));
    claimed[static_cast<size_t>(i)] = true;
    return i;
}

int BotSeekController::NearestSearchPointTo(const Vector3& pos) const {
    int best = -1;
    float bestD = 0.0f;
    for (size_t i = 0; i < searchPoints.size(); ++i) {
        // The lists searchPoints, claimed and checkedAt share one index. If every point is claimed
        // the result is -1.
        if (claimed[i]) continue;
        const float d = Vector3::Distance(pos, searchPoints[i]);
        if (best < 0 || d < bestD) {
            best = static_cast<int>(i);
            bestD = d;
        }
    }
    return best;
}

int BotSeekController::NearestFree(const SeekBot& b, bool respectChecked) const {
    const Transform* tf = b.tf.get();
    if (!tf) return -1;
    const float now = engine::Time::time();
    int best = -1;
    float bestD = 0.0f;
    for (size_t i = 0; i < searchPoints.size(); ++i) {
        if (claimed[i]) continue;
        // With a recheck time of 20, a point checked at 100 is passed over until 120.
        if (respectChecked && now - checkedAt[i] < recheckTime) continue;
        const float d = Vector3::Distance(tf->position(), searchPoints[i]);
        if (best < 0 || d < bestD) {
            best = static_cast<int>(i);
            bestD = d;
        }
    }
    return best;
}

int BotSeekController::OldestFree(const SeekBot&) const {
    int best = -1;
    for (size_t i = 0; i < searchPoints.size(); ++i) {
        if (claimed[i]) continue;
        // The smallest stamp is the oldest check; on a tie the lower index stays.
        if (best < 0 || checkedAt[i] < checkedAt[static_cast<size_t>(best)]) best = static_cast<int>(i);
    }
    return best;
}

void BotSeekController::MarkChecked(int idx) {
    // An index of -1 is ignored, which lets DropPoint be called for a bot without a point.
    if (idx < 0 || idx >= static_cast<int>(checkedAt.size())) return;
    checkedAt[static_cast<size_t>(idx)] = engine::Time::time();
    claimed[static_cast<size_t>(idx)] = false;
}

void BotSeekController::MarkScannedAround(const Vector3& pos) {
    // Claimed points are left out because MarkChecked also clears the claim, which would take the
    // point from the bot walking to it.
    for (size_t i = 0; i < searchPoints.size(); ++i)
        if (!claimed[i] && HorizDist(pos, searchPoints[i]) <= 2.0f * arriveDistance) MarkChecked(static_cast<int>(i));
}

void BotSeekController::ReleaseClaim(int idx) {
    if (idx < 0 || idx >= static_cast<int>(claimed.size())) return;
    claimed[static_cast<size_t>(idx)] = false;
}

void BotSeekController::DropPoint(SeekBot& b, bool checked) {
    // Either way the claim is freed; only a check also stamps the time that holds the point back.
    // Every path that gives up a point should go through here, or the claim would stay set.
    if (checked) MarkChecked(b.targetIdx);
    else ReleaseClaim(b.targetIdx);
    // No point from here on, so the next patrol step picks a new one.
    b.targetIdx = -1;
}

// ---- paths and steering ------------------------------------------------------------------

std::vector<Vector3> BotSeekController::ComputePath(const Vector3& from, const Vector3& to) const {
    Vector3 a = from, c = to;
    engine::NavMeshHit hit;
    // Both ends are pulled onto the mesh, as a path between points off it may fail. An end with no
    // mesh in range is used as it is.
    if (engine::NavMesh::SamplePosition(from, hit, kPathSnapRadius)) a = hit.position;
    if (engine::NavMesh::SamplePosition(to, hit, kPathSnapRadius)) c = hit.position;
    engine::NavMeshPath path;
    // Failure gives an empty list. A path that is found may still end short, so callers that need
    // to arrive compare its last corner with the goal.
    if (!engine::NavMesh::CalculatePath(a, c, path)) return {};
    return path.corners;
}

bool BotSeekController::PathReaches(const Vector3& from, const Vector3& to) const {
    const std::vector<Vector3> corners = ComputePath(from, to);
    return !corners.empty() && HorizDist(corners.back(), to) <= 2.0f * arriveDistance;
}

Vector3 BotSeekController::SeparationFrom(const SeekBot& b) const {
    Vector3 sum = Vector3::zero;
    const Transform* tf = b.tf.get();
    if (botAvoidRadius <= 0.01f || !tf) return sum;
    for (const SeekBot& other : bots) {
        if (&other == &b || !other.tf) continue;
        const Vector3 off = BotSeekController::Flat(tf->position() - other.tf->position());
        const float d = off.magnitude();
        // Each neighbour pushes away harder the closer it is: with a radius of 4, one at distance
        // 1 weighs 0.75 and one at 3 weighs 0.25. Bots on the same spot have no direction between
        // them and are left out.
        if (d > 0.01f && d < botAvoidRadius) sum += off / d * (1.0f - d / botAvoidRadius);
    }
    return sum;
}

void BotSeekController::LookAroundInPlace(SeekBot& b, float dt) {
    Transform* tf = b.tf.get();
    if (!tf) return;
    b.glanceTimer -= dt;
    if (b.glanceTimer <= 0.0f) {
        float g = Random::Range(45.0f, 115.0f);
        if (!(Random::value() < 0.5f)) g = -g;
        // The goal is relative to where the bot faces now. A new glance may cut the last one
        // short: at 150 degrees a second, 0.5 seconds cover 75 of up to 115 degrees.
        b.glanceTargetYaw = tf->eulerAngles().y + g;
        b.glanceTimer = Random::Range(0.5f, 1.2f);
    }
    const Quaternion goal = Quaternion::Euler(0.0f, b.glanceTargetYaw, 0.0f);
    tf->SetRotation(Quaternion::RotateTowards(tf->rotation(), goal, kGlanceRate * dt));
}

// ---- recovery ----------------------------------------------------------------------------

void BotSeekController::AbandonPursuit(SeekBot& b) {
    Transform* tf = b.tf.get();
    if (!tf) return;
    const Vector3 back = -FlatFacing(tf);
    Vector3 p;
    // Placed behind where it was facing, the bot starts its next path away from the obstacle.
    if (b.cc && SampleFloor(tf->position() + back * kTurnBack, kTurnBackSnapRadius, kOnFloorRise, p)) PlaceFlat(b, p);
    if (b.mode == Mode::Chasing) {
        // The pursuit ends without an investigation, and sight time starts from nothing.
        b.sightTimer = b.lostTimer = 0.0f;
        SetMode(b, Mode::Patrolling);
    }
    DropPoint(b, true);
    ForgetPath(b);
    b.repathTimer = b.targetTimer = b.progressTimer = b.stuckTimer = b.sidestepTimer = b.noProgressTimer = 0.0f;
    b.bestDist = std::numeric_limits<float>::max();
    b.progressAnchor = tf->position();
    SetSpeed(b, 0.0f);
}

void BotSeekController::EscapeIdle(SeekBot& b) {
    Transform* tf = b.tf.get();
    if (!tf) return;
    Vector3 spawn = b.originPos;
    Vector3 p;
    // Only the sideways position is taken from the floor; the height stays that of the spawn's
    // pivot.
    if (SampleFloor(b.originPos, kEscapeSnapRadius, kOnFloorRise, p)) spawn = Vector3(p.x, b.originPos.y, p.z);
    // Paths run between feet: the spawn's feet lie as far below it as the bot's below its pivot.
    const Vector3 feet = Feet(b);
    // With a pivot 3 above the feet, this point lies 3 below the spawn.
    const Vector3 spawnFeet = spawn - (tf->position() - feet);

    DropPoint(b, true);
    b.sightTimer = b.lostTimer = 0.0f;

    // Already at its spawn there is nothing to walk to: looking around there would only hold the
    // bot still for the whole walking allowance. It patrols again from the next frame.
    const bool atSpawn = HorizDist(tf->position(), spawn) <= kInvestigateArrive * arriveDistance;
    if (!atSpawn && PathReaches(feet, spawnFeet)) {
        // The walk home borrows the investigation mode with the spawn as its point, so a detection
        // can still interrupt it.
        BeginInvestigate(b, spawnFeet);
        // Set after BeginInvestigate, which writes its own shorter time. A walk of 60 at speed 10
        // allows 60 / 10 + 4 = 10 seconds.
        b.investigateTimer =
            engine::Mathf::Max(investigateTime, WalkAllowance(HorizDist(tf->position(), spawn), walkSpeed, kEscapeSpare));
        b.idleAnchor = tf->position();
        b.idleTimer = 0.0f;
        return;
    }
    // No way home from here: try the closest spot that does have one, and only then jump to the
    // spawn itself.
    if (!atSpawn && FindMainNavmeshNear(feet, spawnFeet, p)) {
        PlaceFlat(b, p);
    } else if (!atSpawn) {
        engine::CharacterController* cc = b.cc.get();
        // As in PlaceFlat, the controller is off during the jump. Here the height changes too.
        if (cc) cc->SetEnabled(false);
        tf->SetPosition(spawn);
        if (cc) cc->SetEnabled(true);
        engine::Log::Info("[BotSeek] " + tf->object()->name() + " deeply stranded — teleported to spawn.");
    }
    ForgetPath(b);
    b.repathTimer = b.targetTimer = b.stuckTimer = b.sidestepTimer = b.noProgressTimer = b.progressTimer = 0.0f;
    SetMode(b, Mode::Patrolling);
    b.bestDist = std::numeric_limits<float>::max();
    b.progressAnchor = b.idleAnchor = tf->position();
    b.idleTimer = 0.0f;
    // The fall speed built up before the move must not carry over to the new place.
    b.vy = 0.0f;
    SetSpeed(b, 0.0f);
}

bool BotSeekController::FindMainNavmeshNear(const Vector3& pos, const Vector3& mainRef, Vector3& result) const {
    // The result holds the starting position on failure, so callers have to go by the return
    // value.
    result = pos;
    // Rings from 3 to 21 units out with eight directions each, nearest first, so the bot is moved
    // about as little as possible.
    for (int ring = 1; ring <= 7; ++ring) {
        const float r = 3.0f * static_cast<float>(ring);
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 45.0f * engine::Mathf::Deg2Rad;
            Vector3 p;
            if (!SampleFloor(Vector3(pos.x + r * std::cos(a), 0.0f, pos.z + r * std::sin(a)), 2.5f, kOnFloorRise, p))
                continue;
            // Floor alone is not enough: a spot cut off from the reference would strand the bot
            // again.
            if (!PathReaches(p, mainRef)) continue;
            result = p;
            return true;
        }
    }
    return false;
}

// ---- look target -------------------------------------------------------------------------

void BotSeekController::UpdateLookTarget(SeekBot& b, float dt) {
    BotLook* look = b.look.get();
    const Transform* tf = b.tf.get();
    if (!look || !tf) return;
    const Vector3 up3(0.0f, 3.0f, 0.0f);
    if (b.mode == Mode::Chasing) {
        // A chasing bot looks and aims at the last sighting; in the other modes it aims loosely.
        look->LookAt(b.lastSeen + up3);
        look->AimAt(b.lastSeen + up3);
        return;
    }
    Vector3 p;
    if (b.mode == Mode::Sensing) p = chasePlayer && playerTf ? playerBounds.center : tf->position() + FlatFacing(tf) * 4.0f;
    else if (b.mode == Mode::Investigating) p = b.investigatePoint + up3;
    else {
        // The point of interest is held for a while, as a new one each frame would make the head
        // jitter.
        b.poiTimer -= dt;
        if (b.poiTimer <= 0.0f) {
            b.poiPoint = PickPOI(b);
            b.poiTimer = Random::Range(1.0f, 2.6f);
        }
        p = b.poiPoint;
    }
    look->LookAt(p);
    look->AimLoose(p);
}

Vector3 BotSeekController::PickPOI(const SeekBot& b) const {
    const Transform* tf = b.tf.get();
    // About half the glances go to a random search point, at a random height above it. The rest,
    // and all of them when there are no points, go to a spot 6 to 20 units away, up to 110 degrees
    // to either side of the facing.
    if (!searchPoints.empty() && Random::value() < 0.5f) {
        const int i = Random::Range(0, static_cast<int>(searchPoints.size()));
        return searchPoints[static_cast<size_t>(i)] + Vector3(0.0f, Random::Range(0.0f, 7.0f), 0.0f);
    }
    const Vector3 dir = Quaternion::Euler(0.0f, Random::Range(-110.0f, 110.0f), 0.0f) * FlatFacing(tf);
    const Vector3 at = tf->position() + dir * Random::Range(6.0f, 20.0f);
    return Vector3(at.x, tf->position().y + Random::Range(-4.0f, 12.0f), at.z);
}
