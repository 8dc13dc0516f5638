// The wall climber's frame step in the game's own hide round (the living room, the half-size
// player, the seekers in their grace period), the step alone, the world not stepped in between:
//   Open        standing in the open: the wall probe finds nothing (16 rays)
//   AtWall      standing at the south wall: the probe finds it, the buttons show
//   OnWall      on the wall, nothing held: the probe and a zero move
//   Descending  on the wall holding Down: the probe, the move and the ground probe (the player is
//               put back up, outside the timing, when it lets go)
//   SeekRound   a round where the player seeks: the climber stays inert

#include "Assets/Scenes/Scenes.h"
#include "GameModeManager.h"
#include "WallClimber.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

struct WallClimberAccess {
    static void Step(WallClimber& w) { w.Update(); }
    static void Hold(WallClimber& w, int up, int down) {
        w.up = up;
        w.down = down;
    }
};

namespace {

using namespace engine;

// Pivot heights of the half-size player standing, and on the south wall 12 up.
constexpr float kStanding = 3.54f;
const Vector3 kOpen{-4.0f, kStanding, -6.0f};
const Vector3 kAtWall{4.0f, kStanding, -43.0f};

struct Round {
    testkit::Harness h;
    WallClimber* climber = nullptr;
    Transform* player = nullptr;

    explicit Round(bool playerSeeks = false) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        scenes::RegisterAll();
        if (!SceneManager::LoadSceneNow("SampleScene")) return;
        h.Step(2);
        auto* gmm = Object::FindObjectOfType<GameModeManager>();
        if (playerSeeks)
            gmm->StartMode1();
        else
            gmm->StartMode2();
        h.Step(2);
        climber = Object::FindObjectOfType<WallClimber>();
        player = Object::Find("Player")->transform();
    }
    void Place(const Vector3& pivot) {
        auto* cc = player->object()->GetComponent<CharacterController>();
        cc->SetEnabled(false);
        player->SetPositionAndRotation(pivot, Quaternion::Euler(0.0f, 180.0f, 0.0f));
        cc->SetEnabled(true);
    }
    // On the wall at `height` above the standing pivot.
    void Attach(float height) {
        Place(kAtWall + Vector3(0.0f, height, 0.0f));
        WallClimberAccess::Hold(*climber, 1, 0);
        WallClimberAccess::Step(*climber);
        WallClimberAccess::Hold(*climber, 0, 0);
    }
};

void Run(benchmark::State& state, Round& r) {
    for (auto _ : state) WallClimberAccess::Step(*r.climber);
    state.counters["onWall"] = r.climber->IsOnWall() ? 1 : 0;
}

void BM_Open(benchmark::State& state) {
    Round r;
    r.Place(kOpen);
    Run(state, r);
}

void BM_AtWall(benchmark::State& state) {
    Round r;
    r.Place(kAtWall);
    Run(state, r);
}

void BM_OnWall(benchmark::State& state) {
    Round r;
    r.Attach(12.0f);
    Run(state, r);
}

void BM_Descending(benchmark::State& state) {
    Round r;
    r.Attach(24.0f);
    WallClimberAccess::Hold(*r.climber, 0, 1);
    for (auto _ : state) {
        WallClimberAccess::Step(*r.climber);
        if (!r.climber->IsOnWall()) {
            state.PauseTiming();
            r.Attach(24.0f);
            WallClimberAccess::Hold(*r.climber, 0, 1);
            state.ResumeTiming();
        }
    }
}

void BM_SeekRound(benchmark::State& state) {
    Round r(true);
    r.Place(kAtWall);
    Run(state, r);
}

} // namespace

BENCHMARK(BM_Open);
BENCHMARK(BM_AtWall);
BENCHMARK(BM_OnWall);
BENCHMARK(BM_Descending);
BENCHMARK(BM_SeekRound);
