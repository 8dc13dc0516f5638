// One closest-hit ray against each of the game's rooms, through Physics::Raycast and through
// Bullet's own rayTest on the very same collision world (the same shapes), in one run:
// eye-height rays (y = 8) from points inside the room in every direction. Both keep only front
// faces of triangle meshes (the engine's rule; Bullet's kF_FilterBackfaces), so a ray that starts
// inside a piece of furniture goes on through it in both. Reported: rawNs (Bullet's default
// convex ray test, median), rawGjkNs (with the GJK convex cast the engine uses), ratio and
// ratioGjk (engine / raw, medians of the same run); engineNs is the engine's median per ray (the
// benchmark time is one pass of all the rays); gjk* say how far the hits move without that flag.

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRays = 256;
constexpr float kReach = 1000.0f;

struct Lcg {
    uint32_t state = 12345u;
    float Range(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

Bounds ColliderBounds(const Object* room) {
    const auto colliders = room->GetComponentsInChildren<Collider>(false);
    Bounds b = colliders.front()->bounds();
    for (const Collider* c : colliders) b.Encapsulate(c->bounds());
    return b;
}

std::vector<std::pair<Vector3, Vector3>> Rays(const Bounds& room) {
    std::vector<std::pair<Vector3, Vector3>> rays;
    Lcg rng;
    const Vector3 lo = room.min() + Vector3(6, 0, 6), hi = room.max() - Vector3(6, 0, 6);
    for (int i = 0; i < kRays; ++i) {
        const Vector3 dir = Vector3(rng.Range(-1, 1), rng.Range(-0.2f, 0.1f), rng.Range(-1, 1)).normalized();
        rays.emplace_back(Vector3(rng.Range(lo.x, hi.x), 8, rng.Range(lo.z, hi.z)), dir);
    }
    return rays;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Seconds per ray for one pass over the rays.
template <class Cast>
double PerRay(const std::vector<std::pair<Vector3, Vector3>>& rays, Cast&& cast) {
    const Clock::time_point t0 = Clock::now();
    for (const auto& [origin, dir] : rays) benchmark::DoNotOptimize(cast(origin, dir));
    return std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(rays.size());
}

void BM_RoomRay(benchmark::State& state) {
    World world;
    const maps::LoadedRoom room = maps::LoadRoom(maps::kRoomMaps[static_cast<size_t>(state.range(0))]);
    if (!room.root) {
        state.SkipWithError("room did not load");
        return;
    }
    state.SetLabel(room.def.root);
    const auto rays = Rays(ColliderBounds(room.root));
    PhysicsWorld* physics = PhysicsWorld::Get();
    physics->Sync();
    btCollisionWorld& bullet = physics->bullet();
    const auto raw = [&bullet](unsigned int flags) {
        return [&bullet, flags](const Vector3& origin, const Vector3& dir) {
            const btVector3 from = ToBt(origin), to = ToBt(origin + dir * kReach);
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            hit.m_flags = flags;
            bullet.rayTest(from, to, hit);
            return hit.hasHit();
        };
    };
    const auto engineRay = [](const Vector3& origin, const Vector3& dir) {
        RaycastHit hit;
        return Physics::Raycast(origin, dir, hit, kReach);
    };
    // What the GJK flag changes: rays whose closest hit (fraction or normal) moves without it,
    // rays whose hit lands on another collider, and the largest shift of a hit point.
    int moved = 0, otherCollider = 0;
    double maxShift = 0.0;
    for (const auto& [origin, dir] : rays) {
        const btVector3 from = ToBt(origin), to = ToBt(origin + dir * kReach);
        btCollisionWorld::ClosestRayResultCallback plain(from, to), gjk(from, to);
        plain.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        gjk.m_flags = plain.m_flags | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        bullet.rayTest(from, to, plain);
        bullet.rayTest(from, to, gjk);
        otherCollider += plain.m_collisionObject != gjk.m_collisionObject ? 1 : 0;
        moved += plain.m_closestHitFraction != gjk.m_closestHitFraction || plain.m_hitNormalWorld != gjk.m_hitNormalWorld;
        maxShift = std::max(maxShift, std::fabs(double(plain.m_closestHitFraction) - gjk.m_closestHitFraction) * kReach);
    }
    std::vector<double> engineTimes, rawTimes, gjkTimes;
    int hits = 0;
    for (const auto& [origin, dir] : rays) hits += engineRay(origin, dir) ? 1 : 0;
    for (auto _ : state) {
        engineTimes.push_back(PerRay(rays, engineRay));
        rawTimes.push_back(PerRay(rays, raw(btTriangleRaycastCallback::kF_FilterBackfaces)));
        gjkTimes.push_back(PerRay(rays, raw(btTriangleRaycastCallback::kF_FilterBackfaces |
                                            btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest)));
        state.SetIterationTime(engineTimes.back() * kRays);
    }
    const double e = Median(engineTimes), r = Median(rawTimes), g = Median(gjkTimes);
    state.counters["hitShare"] = static_cast<double>(hits) / kRays;
    state.counters["engineNs"] = e * 1e9;
    state.counters["rawNs"] = r * 1e9;
    state.counters["rawGjkNs"] = g * 1e9;
    state.counters["ratio"] = r > 0.0 ? e / r : 0.0;
    state.counters["ratioGjk"] = g > 0.0 ? e / g : 0.0;
    state.counters["gjkMovedShare"] = static_cast<double>(moved) / kRays;
    state.counters["gjkOtherCollider"] = otherCollider;
    state.counters["gjkMaxShift"] = maxShift;
}
BENCHMARK(BM_RoomRay)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
