// Physics and navigation figures for a furnished room the size of the game's: 120 × 80 units,
// 30 furniture boxes, agents 14 units tall (radius 2.5).

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace engine;

namespace {

// Small deterministic generator, so every run measures the same room.
struct Lcg {
    // The seed is fixed, so each new Lcg repeats the same sequence.
    uint32_t state = 12345u;
    float Next() {
        // The multiplication wraps modulo 2^32 by design. The top 24 bits fit a float exactly,
        // giving a value from 0 up to but not including 1. The first call leaves state at
        // 87628868, which yields 342300 / 16777216, about 0.0204.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// The position is the centre of the box, because the collider has no offset: the floor, 2 high and
// centred at y = -1, has its top at 0.
void AddBox(Transform* parent, const Vector3& position, const Vector3& size) {
    Object* o = Object::Create("Box", parent);
    o->transform()->SetPosition(position);
    o->AddComponent<BoxCollider>(Vector3::zero, size);
}

// Floor top at y = 0 over x -60..60 and z -40..40, four walls and 30 pieces of furniture.
Transform* BuildRoom() {
    Transform* room = Object::Create("Room")->transform();
    AddBox(room, {0, -1, 0}, {120, 2, 80});
    AddBox(room, {0, 15, 41}, {122, 30, 2});
    AddBox(room, {0, 15, -41}, {122, 30, 2});
    AddBox(room, {61, 15, 0}, {2, 30, 80});
    AddBox(room, {-61, 15, 0}, {2, 30, 80});
    Lcg rng;
    for (int i = 0; i < 30; ++i) {
        // Braces evaluate their values from left to right, so the draws are taken in a fixed
        // order. The first box gets a width of 4 + 10 * 0.0204, about 4.2.
        const Vector3 size{rng.Range(4, 14), rng.Range(3, 12), rng.Range(4, 14)};
        // Half the height as y rests the box on the floor. With half sizes up to 7, boxes stay
        // within x ±59 and z ±39, inside the wall faces at 60 and 40. Overlaps between boxes are
        // allowed.
        AddBox(room, {rng.Range(-52, 52), size.y / 2, rng.Range(-32, 32)}, size);
    }
    return room;
}

const Bounds kRoomBounds({0, 10, 0}, {132, 32, 92});

NavMeshBuildSettings Agent() {
    NavMeshBuildSettings s;
    s.agentRadius = 2.5f;
    s.agentHeight = 12.0f;
    s.agentClimb = 4.0f;
    s.agentSlope = 45.0f;
    return s;
}

// Draws random floor points and keeps those that snap to the mesh within 4 units, so the result
// has exactly count entries. The loop ends only once enough are found, so navigation data must be
// added first.
std::vector<Vector3> NavPoints(int count) {
    std::vector<Vector3> points;
    Lcg rng;
    NavMeshHit hit;
    while (static_cast<int>(points.size()) < count)
        if (NavMesh::SamplePosition({rng.Range(-58, 58), 0, rng.Range(-38, 38)}, hit, 4.0f)) points.push_back(hit.position);
    return points;
}

void BM_NavMeshBuild(benchmark::State& state) {
    World world;
    Transform* room = BuildRoom();
    int polys = 0;
    for (auto _ : state) {
        NavMeshBuildResult r = NavMeshBuilder::Build(room, kRoomBounds, Agent());
        benchmark::DoNotOptimize(r);
        polys = r.sourceCount;
    }
    state.counters["sources"] = polys;
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_NavMeshPath(benchmark::State& state) {
    World world;
    // The bake happens before the loop and stays out of the path timing.
    NavMesh::AddNavMeshData(NavMeshBuilder::Build(BuildRoom(), kRoomBounds, Agent()).data);
    const std::vector<Vector3> points = NavPoints(64);
    NavMeshPath path;
    size_t i = 0;
    int64_t corners = 0;
    for (auto _ : state) {
        // Start and end indices differ on each query, since 6i + 13 is odd and so no multiple of
        // 64: i = 0 goes from 0 to 13, i = 1 from 1 to 20. As 7 and 64 share no factor, 64 queries
        // use each point once as an end.
        NavMesh::CalculatePath(points[i % 64], points[(i * 7 + 13) % 64], path);
        corners += static_cast<int64_t>(path.corners.size());
        ++i;
    }
    state.counters["corners/path"] = benchmark::Counter(static_cast<double>(corners) / static_cast<double>(i));
}
BENCHMARK(BM_NavMeshPath)->Unit(benchmark::kMicrosecond);

// Eye-height rays in every direction across the room.
std::vector<std::pair<Vector3, Vector3>> Rays(int count) {
    std::vector<std::pair<Vector3, Vector3>> rays;
    Lcg rng;
    for (int i = 0; i < count; ++i) {
        // The narrow y range keeps most rays fairly level, so they tend to meet walls and
        // furniture before the floor.
        const Vector3 dir = Vector3(rng.Range(-1, 1), rng.Range(-0.2f, 0.1f), rng.Range(-1, 1)).normalized();
        rays.emplace_back(Vector3(rng.Range(-55, 55), 8, rng.Range(-35, 35)), dir);
    }
    return rays;
}

void BM_RaycastClosest(benchmark::State& state) {
    World world;
    BuildRoom();
    const auto rays = Rays(256);
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        // Rays are made beforehand and reused in a cycle of 256, which keeps the generator out of
        // the timing.
        const auto& [origin, dir] = rays[i++ % rays.size()];
        benchmark::DoNotOptimize(Physics::Raycast(origin, dir, hit, 1000.0f));
    }
}
BENCHMARK(BM_RaycastClosest)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll32(benchmark::State& state) {
    World world;
    BuildRoom();
    const auto rays = Rays(256);
    std::array<RaycastHit, 32> buffer;
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const auto& [origin, dir] = rays[i++ % rays.size()];
        // The function gets a bare pointer, so the 32 passed here must match the array's size.
        hits += Physics::RaycastNonAlloc(origin, dir, buffer.data(), 32, 1000.0f);
    }
    state.counters["hits/ray"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(i));
}
BENCHMARK(BM_RaycastAll32)->Unit(benchmark::kMicrosecond);

// 8 characters walking to random points for 45 seconds of 60 Hz frames, with gravity.
void BM_EightControllers45s(benchmark::State& state) {
    World world;
    BuildRoom();
    constexpr float kDt = 1.0f / 60.0f;
    for (auto _ : state) {
        // Creating the walkers is not timed. The generator is also new in each iteration, so the
        // same targets are drawn from the start.
        state.PauseTiming();
        std::vector<CharacterController*> walkers;
        Lcg rng;
        for (int i = 0; i < 8; ++i) {
            Object* o = Object::Create("Walker");
            // Starts lie 14 apart from x = -50 to 48, well over the 5-unit diameter, so the
            // walkers do not begin inside each other.
            o->transform()->SetPosition({-50.0f + 14.0f * i, 0.1f, -36});
            auto* cc = o->AddComponent<CharacterController>();
            cc->SetHeight(14);
            cc->SetRadius(2.5f);
            // Half the height of 14, which puts the capsule's foot at the object's position.
            cc->SetCenter({0, 7, 0});
            cc->SetStepOffset(4);
            walkers.push_back(cc);
        }
        std::vector<Vector3> targets(8);
        std::vector<float> vy(8, 0.0f);
        state.ResumeTiming();
        for (int frame = 0; frame < 45 * 60; ++frame) {
            for (int i = 0; i < 8; ++i) {
                CharacterController* cc = walkers[i];
                Vector3 to = targets[i] - cc->transform()->position();
                to.y = 0;
                // A new target comes every 180 frames, or 3 seconds, even if the old one was not
                // reached, so a walker stuck behind furniture moves on. The direction was already
                // computed above, so the new target takes effect in the next frame.
                if (frame % 180 == 0 || to.magnitude() < 3.0f) targets[i] = {rng.Range(-55, 55), 0, rng.Range(-35, 35)};
                // Landing resets the fall speed to a small downward value instead of zero, which
                // keeps pressing the walker to the floor. After gravity it is about -3.17, or
                // 0.053 units down per frame; without the reset the speed would keep growing.
                if (cc->isGrounded() && vy[i] < 0) vy[i] = -2;
                vy[i] -= 70 * kDt;
                cc->Move((to.normalized() * 12.0f + Vector3::up * vy[i]) * kDt);
            }
            world.Step(kDt);
        }
        state.PauseTiming();
        // The walkers go while the clock is stopped, and the world takes one more step before the
        // next iteration creates its own eight.
        for (CharacterController* cc : walkers) Object::Destroy(cc->object());
        world.Step(kDt);
        state.ResumeTiming();
    }
}
// The count is fixed because one iteration is already long: 2700 frames with eight moves each, or
// 21600 moves.
BENCHMARK(BM_EightControllers45s)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
