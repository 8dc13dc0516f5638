// What the seekers perceive: the player's bounds, the search heat, the painted body's colour,
// the camouflage it buys against the surface behind the player, sight, close-range sensing and
// each bot's decision to act.

#include "BotSeekController.h"

#include "Bullet.h"
#include "Ragdoll.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/physics/CharacterController.h"

#include <cmath>

using engine::Bounds;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kSightDecay = 0.7f;
// Size of the cube that stands in for the player's bounds when no renderer is left.
constexpr float kBoundsFallbackSize = 4.0f;
// Height of the eye above the pivot for a bot without a skinned mesh.
constexpr float kEyeRise = 8.0f;
// Probes above and below the player's centre, as shares of its half-height.
constexpr float kProbeUp = 0.6f;
constexpr float kProbeDown = 0.5f;
// A sensed or shot hider bot's aim point without a body: this far above its pivot.
constexpr float kHiderAimRise = 4.0f;
// A seen hider bot's aim point: this far above its pivot.
constexpr float kHiderSightRise = 6.0f;
// Sight stops this short of a hider bot, and of the player.
constexpr float kHiderLineShort = 1.5f;
constexpr float kPlayerLineShort = 1.0f;
// Sensing reachability is asked again after this long.
constexpr float kSniffPathPeriod = 0.4f;
// Longest walkable way to a sensed target, in sensing radii.
constexpr float kSniffPathRadii = 2.2f;

// Direction `n` lies in the cone around the flat facing `facing` of cosine `cosLimit`.
bool InCone(const Vector3& facing, const Vector3& n, float cosLimit) {
    // Only the bearing counts, so height never pushes a target out of the cone, while one almost
    // straight above or below has no bearing and is refused. The limit is the cosine of half the
    // viewing angle: a 90 degree view gives about 0.71, and a target 60 degrees off scores 0.5 and
    // fails.
    const Vector3 flat = BotSeekController::Flat(n);
    if (flat.sqrMagnitude() <= 0.0001f) return false;
    return Vector3::Dot(facing, flat.normalized()) >= cosLimit;
}

} // namespace

// ---- the frame's shared values -----------------------------------------------------------

Bounds BotSeekController::PlayerBounds() const {
    // The first live renderer replaces the default box instead of growing it, so that box never
    // widens the result.
    bool any = false;
    Bounds b;
    for (const auto& handle : playerRends) {
        const engine::Renderer* r = handle.get();
        if (!r) continue;
        if (any) b.Encapsulate(r->bounds());
        else b = r->bounds();
        any = true;
    }
    if (any) return b;
    // No live renderer: a cube around the pivot keeps sight and sensing working.
    const Vector3 c = playerTf ? playerTf->position() : Vector3::zero;
    return Bounds(c, Vector3::one * kBoundsFallbackSize);
}

float BotSeekController::SearchHeat() const {
    // Outside the Searching state there is no heat, which leaves ranges, camouflage and sensing
    // time at their base values.
    if (!searchEscalation || state != Searching) return 0.0f;
    const float full = chasePlayer ? roundTime : seekerHuntTime;
    // Heat is the time already searched as a share of escalationFullTime. With a 120 second round,
    // 90 seconds left and 60 for full heat it is 30 / 60 = 0.5.
    return engine::Mathf::Clamp01((full - timeLeft) / engine::Mathf::Max(1.0f, escalationFullTime));
}

void BotSeekController::PollPlayerColor(float dt) {
    if (!camoAffectsVision || !HasBodyPainter()) return;
    playerColorTimer -= dt;
    if (playerColorTimer > 0.0f) return;
    engine::Color c;
    // A failed read keeps the last colour and still waits out the full interval, so the painter is
    // not asked again every frame.
    if (TryGetAverageBodyColor(c)) playerAvgColor = c;
    playerColorTimer = playerColorRefresh;
}

Vector3 BotSeekController::Eye(const SeekBot& b) {
    // The body's rendered centre follows its animation; the pivot with a fixed rise is the
    // substitute.
    if (const engine::SkinnedMeshRenderer* smr = b.smr.get()) return smr->bounds().center;
    const Transform* tf = b.tf.get();
    return (tf ? tf->position() : Vector3::zero) + Vector3(0.0f, kEyeRise, 0.0f);
}

// ---- camouflage --------------------------------------------------------------------------

float BotSeekController::CamoFactor(float rgbDistance, float tolerance, float strength) {
    // The floor keeps a zero tolerance from dividing by zero. With tolerance 0.4 and distance 0.1,
    // d is 0.25, m is 0.75 and the smoothed match about 0.84 before strength; at the tolerance or
    // beyond it the match is 0.
    const float d = rgbDistance / engine::Mathf::Max(0.05f, tolerance);
    const float m = 1.0f - engine::Mathf::Clamp01(d);
    const float s = m * m * (3.0f - 2.0f * m);
    return engine::Mathf::Clamp01(strength * s);
}

BotSeekController::Reach BotSeekController::SightReach(float camo, float heat) const {
    // Heat wears the camouflage down before it is used. Camouflage 0.5 at full heat with an
    // erosion of 0.6 leaves e = 0.2, which moves a range of 50 with a minimum of 10 to 42. The
    // boost then widens only the range; the catch distance feels heat through e alone.
    const float e = engine::Mathf::Clamp01(camo * (1.0f - heat * escalationCamoErode));
    Reach r;
    r.range = (1.0f + heat * escalationRangeBoost) * (visionRange + (minVisionRange - visionRange) * e);
    r.catchDistance = catchRange + (minCatchRange - catchRange) * e;
    return r;
}

float BotSeekController::SniffSeconds(bool isPlayer, float camo, bool covered, float heat) const {
    float t = engine::Mathf::Max(0.25f, sniffTime);
    if (isPlayer && camoAffectsVision) {
        // Only the player's paint slows sensing. With sniffCamoMul 0.5, full camouflage and no
        // heat the divisor is 0.5, so 2 seconds become 4.
        const float m = engine::Mathf::Clamp01(camo * (1.0f - heat * escalationCamoErode));
        t /= engine::Mathf::Max(0.05f, 1.0f + m * (sniffCamoMul - 1.0f));
    }
    // A target in plain view is confirmed faster; the floor of 1 means this setting can never slow
    // sensing down.
    if (!covered) t /= engine::Mathf::Max(1.0f, sniffExposedSpeedup);
    // The factor multiplies the time, moving from 1 without heat to escalationSniffSpeedup at full
    // heat, so values below 1 shorten the check.
    return t * (1.0f + engine::Mathf::Clamp01(heat) * (escalationSniffSpeedup - 1.0f));
}

bool BotSeekController::ColorBehindPlayer(const Vector3& eye, engine::Color& out) {
    // From the player's own sight point: its colliders are characters, skipped anyway, and a
    // start beyond the body would lie inside or past a wall the player stands against.
    const Vector3 c = playerBounds.center;
    const Vector3 v = c - eye;
    // Set before the early return, so the caller has a defined colour even when no ray is cast.
    out = SurfaceColorSampler::Gray;
    if (v.sqrMagnitude() < 0.01f) return false;
    return sampler.ColorAlongRay(c, v.normalized(), visionRange, out);
}

float BotSeekController::ComputeCamo01(const Vector3& eye) {
    engine::Color bg;
    // Without a surface behind the player there is nothing to blend into, so the camouflage is
    // nil.
    if (!ColorBehindPlayer(eye, bg)) return 0.0f;
    return CamoFactor(SurfaceColorSampler::ColorDist(playerAvgColor, bg), camoMatchTolerance, camoStrength);
}

// ---- sight -------------------------------------------------------------------------------

bool BotSeekController::LineClear(const Vector3& origin, const Vector3& dir, float dist) {
    // Callers subtract a margin from the distance, so a target nearer than that margin counts as
    // clear without a ray.
    if (dist <= 0.0f) return true;
    // Characters never block, which covers the seeker itself, its allies and the target; anything
    // else on the line does.
    for (const engine::RaycastHit& hit : sampler.CastAll(origin, dir, dist))
        if (!sampler.IsCharacter(hit.collider)) return false;
    return true;
}

bool BotSeekController::CanSee(SeekBot& b, float dt) {
    const Transform* tf = b.tf.get();
    if (!chasePlayer || !tf || !playerTf) return false;
    const Vector3 eye = Eye(b);
    const Vector3 centre = playerBounds.center;

    float camo = 0.0f;
    if (camoAffectsVision && HasBodyPainter()) {
        // The timer also runs down while the player is out of range, so the first frame in range
        // can sample at once. Between samples the cached camo01 is used, and ProximitySniff and
        // Detect read the same value.
        b.camoTimer -= dt;
        if (Vector3::Distance(eye, centre) <= visionRange && b.camoTimer <= 0.0f) {
            b.camo01 = ComputeCamo01(eye);
            b.camoTimer = camoRefresh;
        }
        camo = b.camo01;
    }
    Reach reach = SightReach(camo, _searchHeat);
    // Applied after the camouflage, so paint cannot pull the range of a player high above the
    // floor below highVisionRange. The catch distance stays as it was.
    if (highExposureBoost && centre.y - floorY > exposedHeightAboveFloor)
        reach.range = engine::Mathf::Max(reach.range, highVisionRange);

    const Vector3 facing = FlatFacing(tf);
    const float cosLimit = std::cos(visionAngle * 0.5f * engine::Mathf::Deg2Rad);
    const float halfHeight = playerBounds.extents.y;
    // One clear probe is enough, so a player whose centre is hidden behind something low is still
    // seen by the upper one.
    const Vector3 probes[] = {centre, centre + Vector3(0.0f, kProbeUp * halfHeight, 0.0f),
                              centre - Vector3(0.0f, kProbeDown * halfHeight, 0.0f)};
    for (const Vector3& probe : probes) {
        const Vector3 v = probe - eye;
        const float r = v.magnitude();
        if (r > reach.range) continue;
        const Vector3 n = v / engine::Mathf::Max(r, 0.001f);
        // Within the catch distance the facing does not matter, but a wall still does. The ray
        // comes last because it is the costly test.
        if ((r <= reach.catchDistance || InCone(facing, n, cosLimit)) && LineClear(eye, n, r - kPlayerLineShort))
            return true;
    }
    return false;
}

bool BotSeekController::TargetIsCorpse(Transform* t) {
    if (!t) return false;
    TargetRagdoll* entry = nullptr;
    // One cached entry per target spares a component lookup on each call.
    for (TargetRagdoll& e : targetRagdoll)
        if (e.target.get() == t) entry = &e;
    if (!entry) entry = &targetRagdoll.emplace_back(TargetRagdoll{t, nullptr});
    // Asked again while it is missing, so a ragdoll added later is still found.
    if (!entry->ragdoll) entry->ragdoll = t->object()->GetComponent<Ragdoll>();
    const Ragdoll* r = entry->ragdoll.get();
    return r && r->IsRagdolling();
}

// Drops targets that are gone or switched off; true when `t` is one of them.
bool BotSeekController::DropDeadTarget(size_t i) {
    Transform* t = targets[i].get();
    if (t && t->object()->activeInHierarchy()) return false;
    // Erasing shifts later entries down by one. Callers walk the list from its end, so no target
    // is skipped.
    targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

Transform* BotSeekController::NearestVisibleHiderBot(const SeekBot& b) {
    const Transform* tf = b.tf.get();
    if (targets.empty() || !tf) return nullptr;
    const Vector3 eye = Eye(b);
    const Vector3 facing = FlatFacing(tf);
    const float cosLimit = std::cos(visionAngle * 0.5f * engine::Mathf::Deg2Rad);

    Transform* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    // The list is shared by the bots and is pruned here as it is read: targets that are gone,
    // switched off or ragdolling leave it for good.
    for (size_t i = targets.size(); i-- > 0;) {
        if (DropDeadTarget(i)) continue;
        Transform* t = targets[i].get();
        if (TargetIsCorpse(t)) {
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Vector3 aim = t->position() + Vector3(0.0f, kHiderSightRise, 0.0f);
        // Heat and camouflage do not touch this range; they act on the player's sighting only.
        float range = visionRange;
        if (highExposureBoost && aim.y - floorY > exposedHeightAboveFloor) range = highVisionRange;
        const Vector3 v = aim - eye;
        const float d = v.magnitude();
        // Anything not nearer than the best so far is dropped before its ray is cast: with a clear
        // target at 20, one at 25 costs nothing more.
        if (d > range || !(d < bestDist)) continue;
        const bool inCone = InCone(facing, v, cosLimit);
        if (!inCone && d > catchRange) continue;
        if (LineClear(eye, v / engine::Mathf::Max(d, 0.001f), d - kHiderLineShort)) {
            best = t;
            bestDist = d;
        }
    }
    return best;
}

Vector3 BotSeekController::HiderAimPoint(Transform* t) {
    if (!t) return Vector3::zero;
    // The aim falls back from the rendered body to the controller's bounds and last to a point
    // above the pivot.
    if (const auto* smr = t->object()->GetComponentInChildren<engine::SkinnedMeshRenderer>(false))
        return smr->bounds().center;
    if (const auto* cc = t->object()->GetComponent<engine::CharacterController>()) return cc->bounds().center;
    return t->position() + Vector3(0.0f, kHiderAimRise, 0.0f);
}

// ---- close-range sensing -----------------------------------------------------------------

bool BotSeekController::SniffReachable(const Vector3& from, const Vector3& target) const {
    const std::vector<Vector3> corners = ComputePath(from, target);
    // A path may stop short of the target, so its last corner has to lie near it as well.
    if (corners.empty() || HorizDist(corners.back(), target) > 2.0f * arriveDistance) return false;
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    // The walk is measured, not the straight line. With a sensing radius of 10 the limit is 22, so
    // a target 6 away behind a wall with a 30 unit detour is out of reach.
    return length <= kSniffPathRadii * sniffRadius;
}

bool BotSeekController::SniffBarrierOK(const SeekBot& b, const Vector3& centre) {
    if (SniffReachable(Feet(b), centre)) return true;
    // Without a short enough walk, only this setting lets sensing pass through objects.
    if (!sniffThroughFurniture) return false;
    const Vector3 eye = Eye(b);
    const Vector3 v = centre - eye;
    const float d = v.magnitude();
    // Too close to have a usable direction, and nothing worth testing lies between.
    if (d < 0.5f) return true;
    for (const engine::RaycastHit& hit : sampler.CastAll(eye, v / d, d))
        if (!sampler.IsCharacter(hit.collider) && Bullet::BlocksShot(hit.collider->object())) return false;
    return true;
}

Transform* BotSeekController::NearestSniffTarget(SeekBot& b, float dt, bool& isPlayer) {
    isPlayer = false;
    const Transform* tf = b.tf.get();
    if (!tf) return nullptr;
    // Heat widens the sensing radius by the same boost as sight.
    const float reach = engine::Mathf::Max(0.5f, sniffRadius * (1.0f + _searchHeat * escalationRangeBoost));
    float best = reach;
    Transform* candidate = nullptr;
    // A player whose centre is higher above the floor than sniffMaxHeight is not sensed at all.
    if (chasePlayer && playerTf && playerBounds.center.y - floorY <= sniffMaxHeight) {
        const float d = HorizDist(tf->position(), playerTf->position());
        if (d < reach) {
            best = d;
            candidate = playerTf.get();
            isPlayer = true;
        }
    }
    for (size_t i = targets.size(); i-- > 0;) {
        if (DropDeadTarget(i)) continue;
        Transform* t = targets[i].get();
        // Corpses are only passed over here; NearestVisibleHiderBot is what removes them.
        if (TargetIsCorpse(t) || t->position().y - floorY > sniffMaxHeight) continue;
        const float d = HorizDist(tf->position(), t->position());
        // The comparison is strict, so at equal distance the player stays the candidate.
        if (d < best) {
            best = d;
            candidate = t;
            isPlayer = false;
        }
    }
    if (!candidate) return nullptr;

    // The answer belongs to one candidate: a new nearest one is asked about at once.
    b.sniffPathTimer -= dt;
    if (b.sniffPathTimer <= 0.0f || b.sniffCandidate.get() != candidate) {
        b.sniffReachable = SniffBarrierOK(b, isPlayer ? playerBounds.center : candidate->position());
        b.sniffPathTimer = kSniffPathPeriod;
        b.sniffCandidate = candidate;
    }
    // Only the nearest candidate is asked about. If it cannot be reached nothing is sensed, even
    // with another target farther off.
    return b.sniffReachable ? candidate : nullptr;
}

void BotSeekController::StopSensing(SeekBot& b) {
    // Progress is lost, not paused. Clearing the hold timer also makes the bot available again to
    // CallForBackup, which passes over bots that are sensing.
    b.sniff01 = 0.0f;
    b.sniffHoldTimer = 0.0f;
    // Chasing and investigating bots keep their mode, since they sense on the move.
    if (b.mode == Mode::Sensing) SetMode(b, Mode::Patrolling);
}

Transform* BotSeekController::ProximitySniff(SeekBot& b, float dt, bool& isPlayer, bool& sniffed) {
    isPlayer = sniffed = false;
    // After a fruitless check the bot senses nothing until the cooldown has run out; otherwise it
    // would stop again at the same spot at once.
    if (b.sniffSuppressTimer > 0.0f) {
        StopSensing(b);
        b.sniffSuppressTimer -= dt;
        return nullptr;
    }
    Transform* t = NearestSniffTarget(b, dt, isPlayer);
    if (!t) {
        StopSensing(b);
        return nullptr;
    }
    // A patrolling bot stops to check; an investigating or chasing one checks on the move.
    if (b.mode == Mode::Patrolling || b.mode == Mode::Scanning) SetMode(b, Mode::Sensing);
    b.sniffHoldTimer += dt;

    const Vector3 eye = Eye(b);
    const Vector3 p = isPlayer ? playerBounds.center : HiderAimPoint(t);
    const Vector3 v = p - eye;
    const float g = v.magnitude();
    // Covered means that something other than a character stands between eye and target. At
    // touching distance there is no direction, and the target counts as exposed.
    const bool covered = g >= 0.01f && !LineClear(eye, v / g, g - kPlayerLineShort);
    // Progress is a share, so the needed time may change midway without losing what was gained. At
    // 2 seconds and a 0.05 second frame each step adds 0.025.
    b.sniff01 += dt / SniffSeconds(isPlayer, b.camo01, covered, _searchHeat);
    // Tested before the hold limit, so a check that completes in its last frame still counts.
    // Progress stays at 1, and the target is reported each frame while it remains sensed.
    if (b.sniff01 >= 1.0f) {
        b.sniff01 = 1.0f;
        sniffed = true;
        return t;
    }
    if (b.sniffHoldTimer >= sniffMaxHold) {
        // Given up: the spot counts as checked.
        StopSensing(b);
        b.sniffSuppressTimer = sniffCooldown;
        // Marking the claimed point as checked sends the bot elsewhere instead of back to the spot
        // it just gave up on.
        if (b.targetIdx >= 0) {
            DropPoint(b, true);
            ForgetPath(b);
        }
    }
    return nullptr;
}

// ---- the decision ------------------------------------------------------------------------

void BotSeekController::Detect(SeekBot& b, float dt) {
    const Transform* tf = b.tf.get();
    if (!tf) return;
    // Runs whatever else is found, because it also refreshes the camouflage value that sensing
    // uses below.
    const bool seen = CanSee(b, dt);
    Transform* hider = NearestVisibleHiderBot(b);

    Transform* target = nullptr;
    bool isPlayer = false;
    bool sniffed = false;
    if (seen) {
        target = playerTf.get();
        isPlayer = true;
    }
    // With both in sight the nearer one wins, and the player keeps a tie.
    if (hider && (!seen || HorizDist(tf->position(), hider->position()) <
                               HorizDist(tf->position(), playerTf->position()))) {
        target = hider;
        isPlayer = false;
    }
    // Sight replaces sensing, so progress from an earlier check is not carried along.
    if (target) StopSensing(b);
    else if (proximityReveal) target = ProximitySniff(b, dt, isPlayer, sniffed);
    else StopSensing(b);

    if (!target) {
        // Sight time fades instead of dropping to zero, so a short break behind a pillar does not
        // cost the whole build-up. An unfinished sensing check also ends up here, as it returns no
        // target.
        b.sightTimer = engine::Mathf::Max(0.0f, b.sightTimer - kSightDecay * dt);
        OnTargetLost(b, dt);
        return;
    }
    // The alert comes before the decision to act: the bot already chases while sightTimer is still
    // building towards spotHold.
    OnTargetDetected(b, target, dt);
    b.sightTimer += dt;

    // The player's camouflage shortens the distance of an instant catch. Unlike in SightReach,
    // heat does not wear it down here.
    const float catchDistance =
        isPlayer && camoAffectsVision
            ? catchRange + (minCatchRange - catchRange) * engine::Mathf::Clamp01(b.camo01)
            : catchRange;
    // A completed check, long enough sight or sheer closeness is each enough on its own.
    const bool act = sniffed || b.sightTimer >= spotHold || HorizDist(tf->position(), target->position()) < catchDistance;
    if (!act) return;
    if (isPlayer) {
        // No new spotting begins while one is in progress, whichever bot started it.
        if (!_spotting) BeginSpot(b);
    } else {
        FireAtTarget(b, target, false);
    }
}
