// Hiding-spot scoring as round control runs it when a round in which the player seeks begins,
// headless, five rounds per room in one scene: the first with the colour caches cold (every
// material read back for the first time), the later ones warm. The furniture pass is sliced by the
// machine's monotonic clock, as in the game. Per round: frames spanned, total ms, the longest
// furniture slice and the candidate that ended it (a slice may pass 4 ms by that one candidate
// only), the last frame's ms with its grid, sort, assignment and placement, and the candidates.

#include "SoakAccess.h"

#include "BotHideController.h"
#include "GameModeManager.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRounds = 5;
constexpr double kSliceMs = 4.0;

void BM_HideSpots(benchmark::State& state) {
    const char* roomName = maps::kRoomMaps[static_cast<size_t>(state.range(0))];
    double overBudget = 0.0;
    for (auto _ : state) {
        engine::testkit::Harness h(engine::testkit::HarnessDef{1.0f / 60.0f, 7, {}, false});
        const maps::LoadedRoom room = maps::LoadRoom(roomName);
        if (!room.root) return;
        const soak::SeekModeScene scene = soak::MakeSeekModeScene(roomName, room);
        BotHideController* hide = scene.hide;
        GameModeManager* gmm = scene.gmm;
        hide->SetSliceClock(engine::MakeSystemClock());
        h.Step(1);

        for (int round = 0; round < kRounds; ++round) {
            gmm->StartMode1();
            while (BotHideAccess::Hiding(*hide)) h.Step(1);
            const BotHideController::SpotPass& p = hide->LastSpotPass();
            overBudget = std::max(overBudget, p.longestSliceMs - p.longestSliceLastCandMs - kSliceMs);
            std::printf("[spots] %-6s round %d (%s): frames=%d total=%.2fms longestSlice=%.2fms (its last candidate "
                        "%.2fms) lastFrame=%.2fms (grid %.2f, sort %.3f, assign %.3f, place %.2f) cands=%d+%d "
                        "unplaced=%d\n",
                        roomName, round + 1, round == 0 ? "cold" : "warm", p.frames, p.totalMs, p.longestSliceMs,
                        p.longestSliceLastCandMs, p.lastFrameMs, p.gridMs, p.sortMs, p.assignMs, p.placeMs,
                        p.furnitureCands, p.gridCands, p.unplaced);
            gmm->ShowMenu();
            h.Step(1);
        }
    }
    // Positive: some slice passed 4 ms by more than its last candidate.
    state.counters["overBudgetMs"] = overBudget;
    state.SetLabel(roomName);
}

BENCHMARK(BM_HideSpots)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
