// Hiding spots: the viewpoint, one candidate behind each piece of furniture (kept out of the
// room's structure), the floor grid, the score of a spot, the sort, the assignment that keeps the
// bots apart, and the routine that slices the furniture pass by the real clock.

#include "BotHideController.h"

#include "RoomNavMesh.h"

#include "Bullet.h"
#include "PlayerRef.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <algorithm>

using engine::Vector3;

namespace {

// Real seconds of furniture scoring per frame before the routine yields.
constexpr double kSliceSeconds = 0.004;
// Furniture spots: the ray that keeps a spot out of the room's structure starts this far above
// the bots' height and reaches this far past the spot; the spot then stands this far before the
// structure, and is dropped within this margin of the piece's bounds.
constexpr float kKeepOutRise = 3.0f;
constexpr float kKeepOutReach = 1.5f;
constexpr float kKeepOutMargin = 1.0f;
// Beyond a piece's half-footprint.
constexpr float kBehindGap = 2.0f;
// Cover ray: aimed this far above the spot, stopping this far short of it.
constexpr float kCoverRise = 6.0f;
constexpr float kCoverShort = 2.0f;
// Floor grid: spacing, the rise that still counts as floor, the reach of each sample, and the
// deduction that ranks grid spots below furniture.
constexpr float kGridStep = 30.0f;
constexpr float kGridFloorRise = 5.0f;
constexpr float kGridSampleRadius = 22.0f;
constexpr float kGridPenalty = 0.5f;
// Without a player the eye stands this far above the origin.
constexpr float kEyeRiseWithoutCamera = 4.0f;

double Ms(double seconds) { return seconds * 1000.0; }

} // namespace

// ---- score terms ---------------------------------------------------------------------------

float BotHideController::ViewTerm(const Vector3& spot, const Vector3& eye, const Vector3& fwd) {
    const float dot = Vector3::Dot(fwd.normalized(), (spot - eye).normalized());
    return dot < kOutOfViewDot ? kOutOfViewScore : 0.0f;
}

float BotHideController::ColorTerm(float colorDistance) {
    return kColorScore * (1.0f - engine::Mathf::Min(colorDistance / kColorSpan, 1.0f));
}

float BotHideController::DistanceTerm(const Vector3& spot, const Vector3& pPos) {
    return kDistanceScore * engine::Mathf::Min(Vector3::Distance(spot, pPos) / kDistanceSpan, 1.0f);
}

float BotHideController::ScoreSpot(const Vector3& spot, const engine::Color& camo, const Vector3& pPos,
                                   const Vector3& eye, const Vector3& fwd) {
    const Vector3 t = spot + Vector3(0.0f, kCoverRise, 0.0f);
    const float length = Vector3::Distance(t, eye);
    const Vector3 dir = (t - eye) / engine::Mathf::Max(length, 0.01f);
    float cover = 0.0f;
    for (const engine::RaycastHit& hit : sampler.CastAll(eye, dir, engine::Mathf::Max(0.0f, length - kCoverShort)))
        if (!hit.collider || !sampler.IsCharacter(hit.collider)) {
            cover = kCoverScore;
            break;
        }
    const float colorDist = SurfaceColorSampler::ColorDist(camo, sampler.ColorBehind(spot, eye));
    return cover + ViewTerm(spot, eye, fwd) + ColorTerm(colorDist) + DistanceTerm(spot, pPos);
}

// ---- candidates ----------------------------------------------------------------------------

Vector3 BotHideController::HideSpotBehind(const engine::Renderer* obj, const Vector3& playerPos, float botY) {
    const Vector3 a = obj->transform()->position();
    Vector3 d(a.x - playerPos.x, 0.0f, a.z - playerPos.z);
    if (d.x * d.x + d.z * d.z < 0.01f) d = Vector3(0.0f, 0.0f, 1.0f);
    d = d.normalized();
    const Vector3 half = obj->bounds().extents;
    const float r = engine::Mathf::Max(half.x, half.z) + kBehindGap;
    return {a.x + r * d.x, botY, a.z + r * d.z};
}

bool BotHideController::ScoreObject(engine::Renderer* o, const View& v, Cand& out) {
    Vector3 spot = HideSpotBehind(o, v.pPos, v.botY);

    // Furniture against a wall would put the spot inside or behind it: the spot stops short of
    // the room's structure, and a piece with no room left behind it gives no spot.
    const Vector3 a = o->transform()->position();
    const Vector3 from(a.x, v.botY + kKeepOutRise, a.z);
    const Vector3 toSpot(spot.x - a.x, 0.0f, spot.z - a.z);
    const float r = toSpot.magnitude();
    const Vector3 dir = toSpot / engine::Mathf::Max(r, 0.0001f);
    for (const engine::RaycastHit& hit : sampler.CastAll(from, dir, r + kKeepOutReach)) {
        if (!hit.collider || sampler.IsCharacter(hit.collider) || !Bullet::BlocksShot(hit.collider->object()))
            continue;
        const float keep = hit.distance - kKeepOutReach;
        spot = Vector3(a.x + dir.x * keep, v.botY, a.z + dir.z * keep);
        engine::Bounds grown = o->bounds();
        grown.Expand(2.0f * kKeepOutMargin);
        if (grown.Contains(spot)) return false;
        break;
    }

    const engine::Color c = sampler.SampleContactColor(spot, o);
    out.spot = spot;
    out.score = ScoreSpot(spot, c, v.pPos, v.eye, v.fwd) + rng.value() * engine::Mathf::Max(0.0f, spotRandomness);
    out.taken = false;
    return true;
}

void BotHideController::AddGridHideCands(std::vector<Cand>& cands, const View& v) {
    const engine::NavMeshTriangulation tri = engine::NavMesh::CalculateTriangulation();
    if (tri.vertices.empty()) return;
    float minY = tri.vertices.front().y;
    for (const Vector3& p : tri.vertices) minY = engine::Mathf::Min(minY, p.y);
    engine::Vector2 lo, hi;
    if (!RoomNavMesh::FloorExtent(tri, minY + kGridFloorRise, lo, hi)) return;
    for (float x = lo.x; x <= hi.x; x += kGridStep)
        for (float z = lo.y; z <= hi.y; z += kGridStep) {
            engine::NavMeshHit hit;
            if (!engine::NavMesh::SamplePosition(Vector3(x, minY, z), hit, kGridSampleRadius)) continue;
            if (hit.position.y > minY + kGridFloorRise) continue;
            Cand c;
            c.spot = Vector3(hit.position.x, v.botY, hit.position.z);
            c.score = ScoreSpot(c.spot, sampler.ColorBehind(c.spot, v.eye), v.pPos, v.eye, v.fwd) - kGridPenalty;
            cands.push_back(c);
        }
}

// ---- assignment ----------------------------------------------------------------------------

float BotHideController::MinDistanceTo(const Vector3& p, const std::vector<Vector3>& pts) {
    float best = std::numeric_limits<float>::max();
    for (const Vector3& q : pts) best = engine::Mathf::Min(best, Vector3::Distance(p, q));
    return best;
}

std::vector<BotHideController::Pair> BotHideController::AssignFromCands(std::vector<Cand>& cands, int botCount,
                                                                        float minSeparation) {
    const float sep = engine::Mathf::Max(0.0f, minSeparation);
    std::vector<Vector3> taken;
    std::vector<Pair> pairs;
    for (int bot = 0; bot < botCount; ++bot) {
        int pick = -1;
        for (size_t i = 0; i < cands.size() && pick < 0; ++i)
            if (!cands[i].taken && MinDistanceTo(cands[i].spot, taken) >= sep) pick = static_cast<int>(i);
        // Nothing far enough: the free spot farthest from the taken ones, the earlier on a tie.
        float farthest = -1.0f;
        if (pick < 0)
            for (size_t i = 0; i < cands.size(); ++i) {
                if (cands[i].taken) continue;
                const float d = MinDistanceTo(cands[i].spot, taken);
                if (d > farthest) {
                    farthest = d;
                    pick = static_cast<int>(i);
                }
            }
        if (pick < 0) break;
        Cand& c = cands[static_cast<size_t>(pick)];
        c.taken = true;
        taken.push_back(c.spot);
        pairs.push_back({bot, c.spot});
    }
    return pairs;
}

// ---- the routine ---------------------------------------------------------------------------

BotHideController::View BotHideController::TakeView() const {
    View v;
    const engine::Object* player = PlayerRef::Resolve(playerName);
    v.pPos = player ? player->transform()->position() : Vector3::zero;
    const engine::Camera* cam = engine::Camera::main();
    v.eye = cam ? cam->transform()->position() : v.pPos + Vector3(0.0f, kEyeRiseWithoutCamera, 0.0f);
    v.fwd = cam ? cam->transform()->forward() : player ? player->transform()->forward() : Vector3(0.0f, 0.0f, 1.0f);
    if (!bots.empty() && bots.front().tf) v.botY = bots.front().tf->position().y;
    return v;
}

std::vector<BotHideController::Pair> BotHideController::PairsFrom(std::vector<Cand>& cands, const View& v) {
    double t = SliceNow();
    spotPass.furnitureCands = static_cast<int>(cands.size());
    if (cands.size() < bots.size() + 3) AddGridHideCands(cands, v);
    spotPass.gridCands = static_cast<int>(cands.size()) - spotPass.furnitureCands;
    double now = SliceNow();
    spotPass.gridMs = Ms(now - t);
    t = now;

    std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.score > b.score; });
    now = SliceNow();
    spotPass.sortMs = Ms(now - t);
    t = now;

    std::vector<Pair> pairs = AssignFromCands(cands, static_cast<int>(bots.size()), minHideSeparation);
    spotPass.assignMs = Ms(SliceNow() - t);
    spotPass.unplaced = static_cast<int>(bots.size() - pairs.size());
    return pairs;
}

std::vector<BotHideController::Pair> BotHideController::AssignSpots(const View& v) {
    std::vector<Cand> cands;
    for (const auto& h : hideObjects) {
        Cand c;
        if (engine::Renderer* o = h.get(); o && ScoreObject(o, v, c)) cands.push_back(c);
    }
    return PairsFrom(cands, v);
}

void BotHideController::PlacePairs(const std::vector<Pair>& pairs, const View& v) {
    for (const Pair& p : pairs) {
        Bot& b = bots[static_cast<size_t>(p.bot)];
        if (!climbSurfaces.empty() && rng.value() < wallHideChance) {
            bool clung = false;
            for (int k = 0; k < 8 && !clung; ++k) {
                const int pick = rng.Range(0, static_cast<int>(climbSurfaces.size()));
                Vector3 spot;
                engine::Quaternion rot;
                engine::Color camo;
                if (TryWallSpot(climbSurfaces[static_cast<size_t>(pick)].get(), v.pPos, v.botY, spot, rot, camo) &&
                    CapsuleClearAt(b, spot)) {
                    TeleportAndHideWall(b, spot, rot, camo);
                    clung = true;
                }
            }
            if (clung) continue;
        }
        TeleportAndHide(b, p.spot);
    }
}

engine::Routine BotHideController::AssignAndHideRoutine() {
    spotPass = {};
    spotPass.frames = 1;
    const View v = TakeView();
    std::vector<Cand> cands;
    double sliceStart = SliceNow();
    double candStart = sliceStart;
    double candMs = 0.0;
    // A slice ends after the candidate that took it past its budget.
    const auto endSlice = [&](double now) {
        if (Ms(now - sliceStart) <= spotPass.longestSliceMs) return;
        spotPass.longestSliceMs = Ms(now - sliceStart);
        spotPass.longestSliceLastCandMs = candMs;
    };
    for (size_t i = 0; i < hideObjects.size(); ++i) {
        Cand c;
        if (engine::Renderer* o = hideObjects[i].get(); o && ScoreObject(o, v, c)) cands.push_back(c);
        const double now = SliceNow();
        candMs = Ms(now - candStart);
        candStart = now;
        if (now - sliceStart > kSliceSeconds) {
            endSlice(now);
            spotPass.totalMs += Ms(now - sliceStart);
            co_await engine::NextFrame();
            ++spotPass.frames;
            sliceStart = candStart = SliceNow();
        }
    }
    endSlice(SliceNow());
    const std::vector<Pair> pairs = PairsFrom(cands, v);
    const double placeStart = SliceNow();
    PlacePairs(pairs, v);
    const double end = SliceNow();
    spotPass.placeMs = Ms(end - placeStart);
    spotPass.lastFrameMs = Ms(end - sliceStart);
    spotPass.totalMs += Ms(end - sliceStart);
    engine::Log::Info("[BotHide] Spots: " + std::to_string(pairs.size()) + " of " + std::to_string(bots.size()) +
                      " bots placed from " + std::to_string(spotPass.furnitureCands) + " furniture and " +
                      std::to_string(spotPass.gridCands) + " grid candidates in " + std::to_string(spotPass.frames) +
                      " frames.");
}

void BotHideController::DebugHideAllInstant() {
    StopHiding();
    spotPass = {};
    const View v = TakeView();
    for (const Pair& p : AssignSpots(v)) TeleportAndHide(bots[static_cast<size_t>(p.bot)], p.spot);
    triggered = true;
    SetStatusText("");
}
