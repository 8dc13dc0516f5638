// Seek-mode soak: 20 seeded rounds in each of the game's three rooms as round control starts one
// in which the player seeks (hide countdown, then the seek phase), with the player idle on its
// spawn and the two allied seekers hunting the five hiders alone until the round is over. Per
// round it prints the share of hiders the seekers found, the bots left without a spot, and the
// hiders placed inside or behind room structure (their centre inside a structure collider, or no
// floor below it), which must stay 0; per room the same over all rounds.

#include "SoakAccess.h"

#include "BotHideController.h"
#include "Bullet.h"
#include "GameModeManager.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using engine::Object;
using engine::Vector3;

// A round never runs longer than the countdown, the seek phase and a margin, game seconds.
constexpr float kRoundCap = 30.0f + 60.0f + 5.0f;
// Depth below a hider's centre within which its floor must be.
constexpr float kFloorProbe = 60.0f;

struct SoakFigures {
    double foundShare = 0.0;
    int unplaced = 0;
    int inStructure = 0;
};

// A hider's centre inside a structure collider, or above no surface at all: inside or behind the
// room's walls, where no seeker can see it and no shot may reach it.
bool InsideOrBehindStructure(const Vector3& centre, Object* room) {
    for (engine::Collider* col : room->GetComponentsInChildren<engine::Collider>(false))
        if (Bullet::BlocksShot(col->object()) && col->bounds().Contains(centre)) return true;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(centre, Vector3::down, kFloorProbe))
        if (hit.collider && !Bullet::IsCharacter(hit.collider)) return false;
    return true;
}

SoakFigures SoakSeekRounds(const char* roomName, uint64_t seed) {
    engine::testkit::Harness h(engine::testkit::HarnessDef{1.0f / 60.0f, seed, {}, false});
    const maps::LoadedRoom room = maps::LoadRoom(roomName);
    SoakFigures fig;
    if (!room.root) return fig;

    const soak::SeekModeScene scene = soak::MakeSeekModeScene(roomName, room);
    BotHideController* hide = scene.hide;
    GameModeManager* gmm = scene.gmm;
    h.Step(1);

    std::printf("[seekmode] %-6s", roomName);
    for (int round = 0; round < soak::kRounds; ++round) {
        gmm->StartMode1();
        const int hiders = static_cast<int>(BotHideAccess::Bots(*hide).size());
        float t = 0.0f;
        while (BotHideAccess::Hiding(*hide) && t < kRoundCap) {
            h.Step(1);
            t += h.dt();
        }
        int inStructure = 0;
        for (const BotHideController::Bot& b : BotHideAccess::Bots(*hide)) {
            if (b.mode != BotHideController::Mode::Hidden && b.mode != BotHideController::Mode::Clinging) continue;
            const engine::SkinnedMeshRenderer* smr = b.smr.get();
            const Vector3 centre = smr ? smr->bounds().center : b.tf->position();
            inStructure += InsideOrBehindStructure(centre, room.root);
        }
        const int unplaced = hide->LastSpotPass().unplaced;
        while (!BotHideAccess::Over(*hide) && t < kRoundCap) {
            h.Step(1);
            t += h.dt();
        }
        const int found = hiders - hide->BotCount();
        const double share = hiders ? static_cast<double>(found) / hiders : 0.0;
        std::printf(" | %d: found %d/%d unplaced %d inStructure %d", round + 1, found, hiders, unplaced, inStructure);
        fig.foundShare += share;
        fig.unplaced += unplaced;
        fig.inStructure += inStructure;
        gmm->ShowMenu();
        h.Step(1);
    }
    fig.foundShare /= soak::kRounds;
    std::printf("\n[seekmode] %-6s rounds=%d found=%.0f%% unplaced=%d inStructure=%d\n", roomName, soak::kRounds,
                fig.foundShare * 100.0, fig.unplaced, fig.inStructure);
    return fig;
}

void BM_SeekModeSoak(benchmark::State& state) {
    const char* roomName = maps::kRoomMaps[static_cast<size_t>(state.range(0))];
    SoakFigures fig;
    for (auto _ : state) fig = SoakSeekRounds(roomName, 3000 + static_cast<uint64_t>(state.range(0)));
    state.counters["found"] = fig.foundShare;
    state.counters["unplaced"] = fig.unplaced;
    state.counters["inStructure"] = fig.inStructure;
    state.SetLabel(roomName);
}

BENCHMARK(BM_SeekModeSoak)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
