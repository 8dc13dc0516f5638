/*
 * Finds stair flights in a room by casting rays straight down on a grid, then lays one tilted box
 * collider over each. The samples go into a Grid that lives for one call: flat cells whose
 * surroundings climb are marked as stairs, neighbouring marked cells with a like direction are
 * grown into regions, and each region that passes the flight tests becomes a ramp. The ramps hang
 * under one container, which is left inactive and also marks the room as done. Callers switch it
 * on only while they need the ramps solid.
 */
#include "StairRampBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::Bounds;
using engine::Mathf;
using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

// Grid margin around the floor's extent.
constexpr float kFloorMargin = 8.0f;
// Gradients are measured across this many cells either side.
constexpr int kGradientSpan = 2;
constexpr float kSampleRayLength = 102.0f;
// Share of a region's rise that makes up each end band.
constexpr float kEndBand = 0.2f;
// A floor candidate is at most this tall.
constexpr float kMaxFloorHeight = 6.0f;
// Cell keys while a region grows.
constexpr int kKeyStride = 100000;
// Spacing of the samples that look for the surface in front of a flight.
constexpr float kReachStep = 0.5f;

// The sampled grid of one call, indexed [i, j] with i along x and j along z.
struct Grid {
    // The arrays all have nx * nz entries and share one cell index. A height counts only where
    // hasSample is set, and a gradient only where stair is set; elsewhere they hold zeros.
    int nx = 0;
    int nz = 0;
    float x0 = 0.0f;
    float z0 = 0.0f;
    std::vector<float> height;
    std::vector<char> hasSample;
    std::vector<char> tread;
    std::vector<char> stair;
    std::vector<float> gx;
    std::vector<float> gz;
    std::vector<char> visited;

    int At(int i, int j) const { return i * nz + j; }
    float X(int i) const { return x0 + StairRampBuilder::ScanStep * static_cast<float>(i); }
    float Z(int j) const { return z0 + StairRampBuilder::ScanStep * static_cast<float>(j); }
    void Resize() {
        const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(nz);
        height.assign(n, 0.0f);
        hasSample.assign(n, 0);
        tread.assign(n, 0);
        stair.assign(n, 0);
        gx.assign(n, 0.0f);
        gz.assign(n, 0.0f);
        visited.assign(n, 0);
    }
};

// Cells along one axis for a span, and the first cell's coordinate; capped at MaxGridSide
// cells centred on `centre`.
int AxisCells(float spanMin, float spanSize, float centre, float& start, bool& capped) {
    // The extra cell closes the last interval: a span of 20 becomes 36 with its margins, which
    // takes 36 / ScanStep intervals, rounded up, and one more point.
    const int wanted =
        std::max(2, Mathf::CeilToInt((spanSize + 2.0f * kFloorMargin) / StairRampBuilder::ScanStep) + 1);
    start = spanMin - kFloorMargin;
    if (wanted <= StairRampBuilder::MaxGridSide) return wanted;
    // Set but never cleared here, so one flag can collect the outcome of both axes; the caller
    // must start it at false.
    capped = true;
    const int n = StairRampBuilder::MaxGridSide;
    // n points span n - 1 steps, so half of that to either side of the centre keeps the capped
    // grid symmetric.
    start = centre - StairRampBuilder::ScanStep * static_cast<float>(n - 1) * 0.5f;
    return n;
}

// (gx, gz) of a cell, normalised; zero when (nearly) flat.
void Direction(const Grid& g, int cell, float& dx, float& dz) {
    const float len = std::sqrt(g.gx[cell] * g.gx[cell] + g.gz[cell] * g.gz[cell]);
    if (len <= 0.00001f) {
        dx = dz = 0.0f;
        return;
    }
    dx = g.gx[cell] / len;
    dz = g.gz[cell] / len;
}

// A stair differs from a smooth slope in that each tread faces up while the height still climbs
// from tread to tread. So a cell must be a tread itself, and the slope is taken from heights two
// cells away on either side, not from the surface normal. The slope limits are turned into
// tangents once, to be compared directly with rise over run.
void MarkStairCells(Grid& g) {
    const float tanMin = std::tan(StairRampBuilder::SlopeMinDeg * Mathf::Deg2Rad);
    const float tanMax = std::tan(StairRampBuilder::SlopeMaxDeg * Mathf::Deg2Rad);
    const float run = 2.0f * kGradientSpan * StairRampBuilder::ScanStep;
    const int s = kGradientSpan;
    // The outer two rows and columns are left out because their neighbours would fall outside the
    // grid.
    for (int i = s; i <= g.nx - 1 - s; ++i)
        for (int j = s; j <= g.nz - 1 - s; ++j) {
            const int c = g.At(i, j);
            if (!g.tread[c]) continue;
            const int e = g.At(i + s, j), w = g.At(i - s, j), n = g.At(i, j + s), so = g.At(i, j - s);
            // A cell without a hit has height 0, which would read as a false cliff. The neighbours
            // need a sample but need not be treads.
            if (!g.hasSample[e] || !g.hasSample[w] || !g.hasSample[n] || !g.hasSample[so]) continue;
            const float gx = (g.height[e] - g.height[w]) / run;
            const float gz = (g.height[n] - g.height[so]) / run;
            const float slope = std::sqrt(gx * gx + gz * gz);
            if (slope < tanMin || slope > tanMax) continue;
            g.stair[c] = 1;
            g.gx[c] = gx;
            g.gz[c] = gz;
        }
}

// Grows the region of `seed` depth-first over stair cells whose direction agrees with the seed's,
// through the four edge neighbours: a corner-to-corner step would join a flight to the edge of
// whatever stands diagonally beside its foot.
void GrowRegion(Grid& g, int seedI, int seedJ, std::vector<int>& stack, std::vector<int>& region) {
    float sdx = 0.0f, sdz = 0.0f;
    Direction(g, g.At(seedI, seedJ), sdx, sdz);
    stack.clear();
    region.clear();
    // A cell is packed into one int: (12, 345) becomes 1200345, and dividing by the stride gives
    // back 12 with remainder 345. This needs j below the stride and i small enough for the product
    // to fit an int.
    stack.push_back(seedI * kKeyStride + seedJ);
    g.visited[g.At(seedI, seedJ)] = 1;
    while (!stack.empty()) {
        const int key = stack.back();
        stack.pop_back();
        region.push_back(key);
        const int ci = key / kKeyStride, cj = key % kKeyStride;
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                // True for the cell itself and for the four diagonals, which leaves just the edge
                // neighbours.
                if ((di == 0) == (dj == 0)) continue;
                const int ni = ci + di, nj = cj + dj;
                if (ni < 0 || nj < 0 || ni >= g.nx || nj >= g.nz) continue;
                const int c = g.At(ni, nj);
                if (!g.stair[c] || g.visited[c]) continue;
                float dx = 0.0f, dz = 0.0f;
                Direction(g, c, dx, dz);
                // Both vectors have unit length, so the dot product is the cosine of the angle
                // between them. Comparing with the seed, not the previous cell, stops a curving
                // stair from drifting step by step into one region; a refused cell stays unvisited
                // and can seed its own.
                if (sdx * dx + sdz * dz < StairRampBuilder::DirMergeDot) continue;
                // Marked when pushed, not when popped, or two neighbours could put the same cell
                // on the stack twice.
                g.visited[c] = 1;
                stack.push_back(ni * kKeyStride + nj);
            }
    }
}

// Flat distance in front of `low`, against the flight's flat direction (ux, uz), at which a top
// face rising `slope` per unit and `lift` above `low` there comes down to the surface `sample`
// finds below the flight's lowest tread `lowestTread`: where the ramp's low end meets the floor
// it rises from. Zero when it meets none within `maxReach`.
template <class Sample>
float LowEndReach(const Vector3& low, float lowestTread, float ux, float uz, float slope, float lift, float maxReach,
                  Sample sample) {
    for (float t = kReachStep; t <= maxReach; t += kReachStep) {
        float y = 0.0f;
        // Spots with no surface, and surfaces not clearly below the lowest tread, are skipped, so
        // the flight's own steps are not taken for the floor.
        if (!sample(low.x - ux * t, low.z - uz * t, y) || y > lowestTread - StairRampBuilder::TreadGap) continue;
        // With low.y 0.4, lift 0.1, slope 0.5 and a floor at 0, the face is at 0.25 for t = 0.5
        // and at 0 for t = 1, so 1 is returned. The answer is always a multiple of the sampling
        // step.
        if (low.y + lift - slope * t <= y) return t;
    }
    return 0.0f;
}

// The ramp over one region, or nothing when the region is no flight. True when built.
template <class Sample>
bool BuildRamp(const Grid& g, const std::vector<int>& region, Transform* container, int number, Sample sample) {
    if (static_cast<int>(region.size()) < StairRampBuilder::MinCells) return false;
    float lo = Mathf::Infinity, hi = -Mathf::Infinity;
    std::vector<float> heights;
    heights.reserve(region.size());
    for (int key : region) {
        const float h = g.height[g.At(key / kKeyStride, key % kKeyStride)];
        lo = std::min(lo, h);
        hi = std::max(hi, h);
        heights.push_back(h);
    }
    const float rise = hi - lo;
    if (rise < StairRampBuilder::MinRise) return false;
    if (!StairRampBuilder::IsFlight(std::move(heights))) return false;

    Vector3 low, high;
    int lowCount = 0, highCount = 0;
    for (int key : region) {
        const int i = key / kKeyStride, j = key % kKeyStride;
        const float h = g.height[g.At(i, j)];
        const Vector3 p(g.X(i), h, g.Z(j));
        // Averaging a band at each end keeps one stray sample from setting the ramp's slope. For
        // heights from 0 to 2 the low band ends at 0.4 and the high band starts at 1.6.
        if (h <= lo + kEndBand * rise) {
            low += p;
            ++lowCount;
        }
        if (h >= hi - kEndBand * rise) {
            high += p;
            ++highCount;
        }
    }
    if (lowCount == 0 || highCount == 0) return false;
    low /= static_cast<float>(lowCount);
    high /= static_cast<float>(highCount);

    const float dx = high.x - low.x, dz = high.z - low.z, dy = high.y - low.y;
    const float run = std::sqrt(dx * dx + dz * dz);
    // This must stay ahead of the divisions by run below, which a near-vertical region would
    // spoil.
    if (run < StairRampBuilder::MinRun) return false;
    if (std::atan2(std::fabs(dy), run) * Mathf::Rad2Deg > StairRampBuilder::MaxRampDeg) return false;

    // The flat unit vector square to the flight; projecting the cells on it gives the width. A
    // flight along x has across (0, 1), so its width is its extent in z.
    const float acrossX = -dz / run, acrossZ = dx / run;
    float minAcross = Mathf::Infinity, maxAcross = -Mathf::Infinity;
    for (int key : region) {
        const int i = key / kKeyStride, j = key % kKeyStride;
        const float a = g.X(i) * acrossX + g.Z(j) * acrossZ;
        minAcross = std::min(minAcross, a);
        maxAcross = std::max(maxAcross, a);
    }
    const float width = maxAcross - minAcross;

    const Vector3 along(dx, dy, dz);
    const float length = along.magnitude();
    const engine::Quaternion rot = engine::Quaternion::LookRotation(along / length, Vector3::up);
    const Vector3 normal = rot * Vector3::up;
    const Vector3 forward = along / length;

    // The low end reaches down to the surface the flight rises from, then buries its margin.
    const float reach = LowEndReach(low, lo, dx / run, dz / run, dy / run,
                                    StairRampBuilder::SurfaceLift * length / run, run, sample);
    // Converts a flat distance to one along the slope: with run 4 and rise 3 the length is 5, so a
    // reach of 2 adds 2.5.
    const float extra = reach * length / run;
    // Moving the centre back by half the extra length leaves the high end in place and extends
    // only the low one. The shift along the normal puts the box's top face, not its middle,
    // SurfaceLift above the line of the treads.
    const Vector3 pos = (low + high) * 0.5f - forward * (extra * 0.5f) -
                        normal * (StairRampBuilder::Thickness * 0.5f - StairRampBuilder::SurfaceLift);

    // SampleSurface recognises ramps by the start of this name, so the two must change together.
    Object* ramp = Object::Create("StairRamp_Auto" + std::to_string(number));
    ramp->SetLayer(StairRampBuilder::RampLayer);
    ramp->transform()->SetPositionAndRotation(pos, rot);
    ramp->AddComponent<engine::BoxCollider>(
        Vector3::zero, Vector3(width + 2.0f * StairRampBuilder::WidthMargin, StairRampBuilder::Thickness,
                               length + extra + 2.0f * StairRampBuilder::LengthMargin));
    ramp->transform()->SetParent(container, true);
    return true;
}

} // namespace

void StairRampBuilder::EnsureRampsForRoom(Transform* room) {
    // The container is created even when no flight is found, so such a room is not scanned again.
    // A room without renderer bounds gets none and is tried anew on the next call.
    if (!room || room->Find(ContainerName)) return;
    Bounds roomBounds;
    if (!RoomRendererBounds(room, roomBounds)) return;

    float floorY = 0.0f;
    Bounds floor;
    FindFloor(room, roomBounds, floorY, floor);

    Grid g;
    bool capped = false;
    g.nx = AxisCells(floor.min().x, floor.size().x, roomBounds.center.x, g.x0, capped);
    g.nz = AxisCells(floor.min().z, floor.size().z, roomBounds.center.z, g.z0, capped);
    if (capped)
        engine::Log::Warning("[StairRamp] Sampling grid for room '" + room->object()->name() + "' capped at " +
                             std::to_string(g.nx) + "x" + std::to_string(g.nz) + " cells around its centre.");
    g.Resize();
    // Rays start here, so surfaces higher than PlayableRise above the floor, such as a ceiling, do
    // not hide what lies below.
    const float scanTop = floorY + PlayableRise;

    for (int i = 0; i < g.nx; ++i)
        for (int j = 0; j < g.nz; ++j) {
            float y = 0.0f, angle = 0.0f;
            bool existingRamp = false;
            if (!SampleSurface(room, Vector3(g.X(i), scanTop, g.Z(j)), y, angle, existingRamp)) continue;
            const int c = g.At(i, j);
            g.height[c] = y;
            g.hasSample[c] = 1;
            // Ramps already in the room are kept out of the treads, so that no second ramp is laid
            // over them.
            g.tread[c] = angle < TreadFlatDeg && !existingRamp;
        }
    MarkStairCells(g);

    Object* container = Object::Create(ContainerName, room);
    container->transform()->SetLocalPosition(Vector3::zero);

    // The room's surface below (x, z).
    auto surface = [&](float x, float z, float& y) {
        float angle = 0.0f;
        bool existingRamp = false;
        return SampleSurface(room, Vector3(x, scanTop, z), y, angle, existingRamp);
    };
    int ramps = 0;
    std::vector<int> stack, region;
    for (int i = 0; i < g.nx; ++i)
        for (int j = 0; j < g.nz; ++j) {
            const int c = g.At(i, j);
            if (!g.stair[c] || g.visited[c]) continue;
            GrowRegion(g, i, j, stack, region);
            // The number advances only on success, so rejected regions leave no gaps in the ramp
            // names.
            if (BuildRamp(g, region, container->transform(), ramps + 1, surface)) ++ramps;
        }

    engine::Log::Info("[StairRamp] Auto-generated " + std::to_string(ramps) + " ramp(s) for room '" +
                      room->object()->name() + "' (floorY=" + Mathf::Format(floorY, 1) +
                      ", scanTop=" + Mathf::Format(scanTop, 1) + ").");
    // Left inactive so the ramps block nothing until SetRampsSolid turns them on.
    container->SetActive(false);
}

void StairRampBuilder::SetRampsSolid(Transform* room, bool solid) {
    if (!room) return;
    if (Transform* container = room->Find(ContainerName)) container->object()->SetActive(solid);
}

// Judges by height alone: while the ramps are inactive the ray passes through to the stairs or
// floor beneath, and a point more than OnRampRise above that surface counts as on a ramp. The
// result therefore depends on calling it outside the bake. With no surface below it is false.
bool StairRampBuilder::IsOnRamp(const Transform* room, const Vector3& point) {
    if (!room) return false;
    float y = 0.0f, angle = 0.0f;
    bool existingRamp = false;
    const Vector3 origin = point + Vector3(0.0f, OnRampRise, 0.0f);
    return SampleSurface(room, origin, y, angle, existingRamp) && point.y - y > OnRampRise;
}

bool StairRampBuilder::IsFlight(std::vector<float> heights) {
    // Sorting puts equal treads side by side, so each jump above TreadGap is a riser. Heights 0,
    // 0, 0.2, 0.2, 0.4 make three levels if 0.2 lies above the gap and within the climbable step.
    // One taller jump rejects the whole region.
    std::sort(heights.begin(), heights.end());
    int levels = heights.empty() ? 0 : 1;
    for (size_t k = 1; k < heights.size(); ++k) {
        const float riser = heights[k] - heights[k - 1];
        if (riser <= TreadGap) continue;
        if (riser > CharacterClimb::kStep) return false;
        ++levels;
    }
    return levels >= MinTreads;
}

bool StairRampBuilder::SampleSurface(const Transform* roomTf, const Vector3& origin, float& y, float& normalAngle,
                                     bool& isExistingRamp) {
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(origin, Vector3::down, kSampleRayLength, engine::Physics::kAllLayers,
                                    engine::QueryTriggerInteraction::Ignore);
    const engine::RaycastHit* best = nullptr;
    for (const engine::RaycastHit& hit : hits) {
        // The ray hits everything in the scene, so colliders outside the room are dropped and the
        // highest remaining hit wins, whatever order the hits come in. The outputs are written
        // only on success.
        if (!hit.collider || !hit.collider->transform()->IsChildOf(roomTf)) continue;
        if (!best || hit.point.y > best->point.y) best = &hit;
    }
    if (!best) return false;
    y = best->point.y;
    normalAngle = Vector3::Angle(best->normal, Vector3::up);
    isExistingRamp = best->collider->object()->name().starts_with("StairRamp");
    return true;
}

void StairRampBuilder::FindFloor(const Transform* room, const Bounds& rb, float& floorY, Bounds& floorBounds) {
    const engine::Collider* best = nullptr;
    float bestArea = 0.0f;
    for (const engine::Collider* col : room->object()->GetComponentsInChildren<engine::Collider>()) {
        // A trigger volume is no floor, however wide.
        if (!col->enabled() || col->isTrigger()) continue;
        const Bounds b = col->bounds();
        // Tall colliders and those centred in the upper half of the room are ruled out, which
        // keeps walls and ceilings from winning on area.
        if (b.size().y > kMaxFloorHeight || b.center.y > rb.center.y) continue;
        const float area = b.size().x * b.size().z;
        if (!best || area > bestArea) {
            best = col;
            bestArea = area;
        }
    }
    if (!best) {
        // With no candidate, the floor is taken to be one unit above the bottom of the room's
        // bounds, and the grid covers the whole room.
        floorY = rb.min().y + 1.0f;
        floorBounds = rb;
        return;
    }
    floorBounds = best->bounds();
    floorY = floorBounds.max().y;
}

bool StairRampBuilder::RoomRendererBounds(const Transform* room, Bounds& b) {
    bool any = false;
    for (const engine::Renderer* r : room->object()->GetComponentsInChildren<engine::Renderer>()) {
        if (!r->enabled()) continue;
        if (!any) {
            // The first enabled renderer overwrites whatever the caller passed in; b is untouched
            // when the result is false.
            b = r->bounds();
            any = true;
        } else {
            b.Encapsulate(r->bounds());
        }
    }
    return any;
}
