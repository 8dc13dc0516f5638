// Wall-cling soak: 20 seeded rounds in each of the game's three rooms, started as round control
// starts a round in which the player seeks (five hiders, two allied seekers), each watched until
// the hiders are placed. Per room it prints the share of hiders that cling to a wall, and how many
// placed hiders, clinging or on the floor, stand inside a collider: their capsule overlaps a solid
// shape of the room (a box, or a furniture mesh it cuts or sits in) by more than a skin of 0.05,
// with what they stand in and how deep (the capsule's radius, about 1, when its axis is inside).

#include "BotHideController.h"
#include "GameModeManager.h"
#include "SoakAccess.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

struct WallClingAccess {
    static const std::vector<BotHideController::Bot>& Bots(const BotHideController& c) { return c.bots; }
    static bool Hiding(const BotHideController& c) { return c.IsRunning(c.hiding); }
};

namespace {

using engine::Object;
using engine::Vector3;
using Mode = BotHideController::Mode;

constexpr int kRounds = 20;
// Frames the hiding routine may take before the round is given up.
constexpr int kHideFrames = 600;
// Overlap deeper than this counts as standing inside.
constexpr float kSkin = 0.05f;
// Points along the capsule's axis that are tested.
constexpr int kAxisSamples = 9;

struct Figures {
    int hiders = 0;
    int clinging = 0;
    int floor = 0;
    int clingInside = 0;
    int floorInside = 0;
    // What they stand in, by kind and object name.
    std::map<std::string, std::pair<int, float>> inside;
};

// A room's solid shapes: primitives answer for themselves, meshes as world triangles.
struct Solids {
    struct Mesh {
        std::vector<Vector3> v;
        std::vector<int> idx;
    };
    std::vector<const engine::Collider*> shapes;
    std::unordered_map<const engine::Collider*, Mesh> meshes;

    explicit Solids(Object* room) {
        for (engine::Collider* col : room->GetComponentsInChildren<engine::Collider>(false)) {
            if (!col->enabled() || col->isTrigger()) continue;
            shapes.push_back(col);
            if (dynamic_cast<engine::MeshCollider*>(col)) {
                Mesh& m = meshes[col];
                col->AppendWorldTriangles(m.v, m.idx);
            }
        }
    }

    // Nearest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
    static Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
        const Vector3 ab = b - a, ac = c - a, ap = p - a;
        const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
        if (d1 <= 0 && d2 <= 0) return a;
        const Vector3 bp = p - b;
        const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
        if (d3 >= 0 && d4 <= d3) return b;
        const float vc = d1 * d4 - d3 * d2;
        if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
        const Vector3 cp = p - c;
        const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
        if (d6 >= 0 && d5 <= d6) return c;
        const float vb = d5 * d2 - d1 * d6;
        if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
        const float va = d3 * d6 - d5 * d4;
        if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        const float denom = 1.0f / (va + vb + vc);
        return a + ab * (vb * denom) + ac * (vc * denom);
    }

    // Whether the ray from p along +x crosses triangle abc.
    static bool CrossesX(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
        const Vector3 dir(1, 0, 0);
        const Vector3 e1 = b - a, e2 = c - a;
        const Vector3 h = Vector3::Cross(dir, e2);
        const float det = Vector3::Dot(e1, h);
        if (std::fabs(det) < 1e-9f) return false;
        const Vector3 s = p - a;
        const float u = Vector3::Dot(s, h) / det;
        if (u < 0 || u > 1) return false;
        const Vector3 q = Vector3::Cross(s, e1);
        const float v = Vector3::Dot(dir, q) / det;
        if (v < 0 || u + v > 1) return false;
        return Vector3::Dot(e2, q) / det > 0;
    }

    static bool MeshOverlaps(const Mesh& m, const Vector3& p, float radius) {
        int crossings = 0;
        for (size_t t = 0; t + 2 < m.idx.size(); t += 3) {
            const Vector3& a = m.v[static_cast<size_t>(m.idx[t])];
            const Vector3& b = m.v[static_cast<size_t>(m.idx[t + 1])];
            const Vector3& c = m.v[static_cast<size_t>(m.idx[t + 2])];
            if (Vector3::Distance(ClosestOnTriangle(p, a, b, c), p) < radius) return true;
            crossings += CrossesX(p, a, b, c);
        }
        return crossings % 2 == 1;
    }

    bool Overlaps(const engine::Collider* col, const Vector3& p, float radius) const {
        const auto m = meshes.find(col);
        return m != meshes.end() ? MeshOverlaps(m->second, p, radius) : col->Overlaps(p, radius);
    }

    // How deep the capsule stands in its deepest shape (0 when clear, its radius when its axis
    // is inside), and that shape.
    float CapsuleDepth(const engine::CharacterController& cc, const engine::Collider*& deepest) const {
        Vector3 bottom, top;
        float radius = 0.0f;
        cc.WorldCapsule(bottom, top, radius);
        float depth = 0.0f;
        deepest = nullptr;
        for (int i = 0; i < kAxisSamples; ++i) {
            const Vector3 p = Vector3::Lerp(bottom, top, static_cast<float>(i) / (kAxisSamples - 1));
            for (const engine::Collider* col : shapes) {
                if (!Overlaps(col, p, radius - depth)) continue;
                // The largest clear radius, by halving.
                float clear = 0.0f, hit = radius - depth;
                for (int k = 0; k < 12; ++k) {
                    const float mid = 0.5f * (clear + hit);
                    (Overlaps(col, p, mid) ? hit : clear) = mid;
                }
                depth = radius - clear;
                deepest = col;
            }
        }
        return depth;
    }
};

Figures SoakRoom(const char* roomName, uint64_t seed) {
    engine::testkit::Harness h(engine::testkit::HarnessDef{1.0f / 60.0f, seed, {}, false});
    const maps::LoadedRoom room = maps::LoadRoom(roomName);
    Figures fig;
    if (!room.root) return fig;

    // The scene as the game builds it, with one level and seven bots (five hiders).
    const soak::SeekModeScene scene = soak::MakeSeekModeScene(roomName, room);
    BotHideController* hide = scene.hide;
    GameModeManager* gmm = scene.gmm;
    h.Step(1);

    std::printf("[cling] %-6s", roomName);
    for (int round = 0; round < kRounds; ++round) {
        gmm->StartMode1();
        for (int i = 0; i < kHideFrames && WallClingAccess::Hiding(*hide); ++i) h.Step(1);
        // Built after the round start: the room's colliders and ramps are all there by then.
        const Solids solids(room.root);
        int clinging = 0, inside = 0;
        for (const BotHideController::Bot& b : WallClingAccess::Bots(*hide)) {
            ++fig.hiders;
            if (b.mode != Mode::Hidden && b.mode != Mode::Clinging) continue;
            const engine::Collider* col = nullptr;
            const float depth = b.cc ? solids.CapsuleDepth(*b.cc.get(), col) : 0.0f;
            const bool in = depth > kSkin;
            if (in) {
                auto& [n, deepest] = fig.inside[std::string(b.mode == Mode::Clinging ? "cling " : "floor ") + col->object()->name()];
                ++n;
                deepest = engine::Mathf::Max(deepest, depth);
            }
            if (b.mode == Mode::Clinging) {
                ++clinging;
                fig.clingInside += in;
            } else {
                ++fig.floor;
                fig.floorInside += in;
            }
            inside += in;
        }
        fig.clinging += clinging;
        std::printf(" | %d: cling %d/%zu inside %d", round + 1, clinging, WallClingAccess::Bots(*hide).size(),
                    inside);
        gmm->ShowMenu();
        h.Step(1);
    }
    std::printf("\n[cling] %-6s rounds=%d hiders=%d clinging=%d (%.0f%%) floor=%d inside: clinging %d, floor %d\n",
                roomName, kRounds, fig.hiders, fig.clinging,
                fig.hiders ? 100.0 * fig.clinging / fig.hiders : 0.0, fig.floor, fig.clingInside, fig.floorInside);
    for (const auto& [what, seen] : fig.inside)
        std::printf("[cling] %-6s   inside %s x%d, deepest %.2f\n", roomName, what.c_str(), seen.first,
                    static_cast<double>(seen.second));
    return fig;
}

void BM_ClingSoak(benchmark::State& state) {
    const char* roomName = maps::kRoomMaps[static_cast<size_t>(state.range(0))];
    Figures fig;
    for (auto _ : state) fig = SoakRoom(roomName, 4000 + static_cast<uint64_t>(state.range(0)));
    state.counters["clingShare"] = fig.hiders ? static_cast<double>(fig.clinging) / fig.hiders : 0.0;
    state.counters["clingInside"] = fig.clingInside;
    state.counters["floorInside"] = fig.floorInside;
    state.SetLabel(roomName);
}

BENCHMARK(BM_ClingSoak)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
