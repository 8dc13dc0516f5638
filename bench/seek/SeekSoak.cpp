// Seeker soak: 20 hide rounds in each of the game's three rooms, three seekers each, seeded.
// Every round runs as round control runs it (navigation data cleared, seekers started, the
// grace skipped) and plays its 45 seconds out; the hiding player stands on a random search
// point. Figures per room, as counters and one summary line:
//   visited   share of the round's search points that some seeker came within arrival
//             distance of (mean over rounds)
//   stranded  "deeply stranded" teleports to spawn (all rounds)
//   maxStill  longest time any seeker stayed within 2 units of one spot while searching, for
//             any reason (scanning and looking around included), in seconds
//   over5     stretches of that kind longer than 5 s (all rounds)
//   stuck     seconds seekers spent walking (animator "Speed" 1) without getting 2 units away,
//             in stretches of 1 s or more (all rounds), and maxStuck the longest one

#include "BotSeekController.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Maps/MapLoader.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

struct BotSeekAccess {
    static BotSeekController::State State(const BotSeekController& c) { return c.state; }
    static const std::vector<BotSeekController::SeekBot>& Bots(const BotSeekController& c) { return c.bots; }
    static const std::vector<engine::Vector3>& Points(const BotSeekController& c) { return c.searchPoints; }
};

namespace {

using engine::Object;
using engine::Vector3;

constexpr int kRounds = 20;
constexpr int kSeekers = 3;
constexpr float kStillRadius = 2.0f;
constexpr float kLongStill = 5.0f;
constexpr float kStuckStretch = 1.0f;

struct RoomFigures {
    int points = 0;
    double visitedShare = 0.0;
    int stranded = 0;
    float maxStill = 0.0f;
    int over5 = 0;
    float stuckSeconds = 0.0f;
    float maxStuck = 0.0f;
};

// A stretch of time a seeker spends near one spot.
struct Stretch {
    Vector3 anchor;
    float seconds = 0.0f;
};

// One seeker's stillness (any reason) and stuckness (walking without getting anywhere).
struct Watch {
    Stretch still, stuck;

    void Frame(const Vector3& p, bool walking, float dt, RoomFigures& fig) {
        if (BotSeekController::HorizDist(p, still.anchor) > kStillRadius) {
            EndStill(fig);
            still = Stretch{p, 0.0f};
        } else {
            still.seconds += dt;
            fig.maxStill = engine::Mathf::Max(fig.maxStill, still.seconds);
        }
        if (!walking || BotSeekController::HorizDist(p, stuck.anchor) > kStillRadius) {
            EndStuck(fig);
            stuck = Stretch{p, 0.0f};
        } else {
            stuck.seconds += dt;
            fig.maxStuck = engine::Mathf::Max(fig.maxStuck, stuck.seconds);
        }
    }
    void EndStill(RoomFigures& fig) const { fig.over5 += still.seconds > kLongStill; }
    void EndStuck(RoomFigures& fig) const {
        if (stuck.seconds >= kStuckStretch) fig.stuckSeconds += stuck.seconds;
    }
};

void PlaceCharacter(engine::Transform* t, const Vector3& pos) {
    auto* cc = t->object()->GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    t->SetPosition(pos);
    if (cc) cc->SetEnabled(true);
}

RoomFigures SoakRoom(const char* roomName, uint64_t seed) {
    engine::testkit::Harness h(engine::testkit::HarnessDef{1.0f / 60.0f, seed, {}, false});
    const maps::LoadedRoom room = maps::LoadRoom(roomName);
    RoomFigures fig;
    if (!room.root) return fig;

    // The seekers gather around the room's spawn, as the bot spawner places them.
    const Vector3 spawn = room.def.spawn.position;
    Object* player = CharacterFactory::CreatePlayer();
    Object* botTemplate = CharacterFactory::CreateBotTemplate();
    std::vector<std::string> names;
    for (int i = 0; i < kSeekers; ++i) {
        const float a = static_cast<float>(i);
        Object* bot = Object::Instantiate(botTemplate, spawn + Vector3(std::cos(a), 0.0f, std::sin(a)) * 10.0f,
                                          engine::Quaternion::identity);
        bot->SetName("Bot" + std::to_string(i + 1));
        bot->SetActive(true);
        names.push_back(bot->name());
    }

    Object* go = Object::Create("BotSeekController");
    go->transform()->SetPosition(spawn);
    auto* seek = go->AddComponent<BotSeekController>();
    seek->roomRootName = roomName;
    h.Step(1);

    const int speedHash = engine::Animator::StringToHash("Speed");
    const float dt = h.dt();
    for (int round = 0; round < kRounds; ++round) {
        seek->StopMode();
        PlaceCharacter(player->transform(), spawn);
        engine::NavMesh::RemoveAllNavMeshData();
        seek->chasePlayer = true;
        seek->SetBots(names);
        seek->SetTargets({});
        seek->StartSeeking();
        // The player hides on a random search point. Nothing detects it yet, so it does not block
        // either: a seeker would otherwise walk into it for the rest of the round.
        const std::vector<Vector3> points = BotSeekAccess::Points(*seek);
        const Vector3 hide = points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
        PlaceCharacter(player->transform(), hide + Vector3(0.0f, 3.5f, 0.0f));
        player->GetComponent<engine::CharacterController>()->SetEnabled(false);
        seek->SkipGrace();
        h.Step(1);

        const int strandedBefore = h.LogCount("deeply stranded");
        std::vector<bool> visited(points.size(), false);
        std::vector<Watch> watch(BotSeekAccess::Bots(*seek).size());
        for (size_t i = 0; i < watch.size(); ++i)
            watch[i].still.anchor = watch[i].stuck.anchor = BotSeekAccess::Bots(*seek)[i].tf->position();

        while (BotSeekAccess::State(*seek) == BotSeekController::Searching) {
            h.Step(1);
            const auto& bots = BotSeekAccess::Bots(*seek);
            for (size_t i = 0; i < bots.size(); ++i) {
                const Vector3 p = bots[i].tf->position();
                for (size_t k = 0; k < points.size(); ++k)
                    if (!visited[k] && BotSeekController::HorizDist(p, points[k]) <= 2.0f * seek->arriveDistance)
                        visited[k] = true;
                const bool walking = bots[i].anim && bots[i].anim->GetFloat(speedHash) > 0.5f;
                watch[i].Frame(p, walking, dt, fig);
            }
        }
        for (const Watch& w : watch) {
            w.EndStill(fig);
            w.EndStuck(fig);
        }

        int seen = 0;
        for (bool v : visited) seen += v;
        fig.points += static_cast<int>(points.size());
        fig.visitedShare += points.empty() ? 0.0 : static_cast<double>(seen) / static_cast<double>(points.size());
        fig.stranded += h.LogCount("deeply stranded") - strandedBefore;
    }
    fig.visitedShare /= kRounds;
    return fig;
}

void BM_SeekSoak(benchmark::State& state) {
    const char* roomName = maps::kRoomMaps[static_cast<size_t>(state.range(0))];
    RoomFigures fig;
    for (auto _ : state) fig = SoakRoom(roomName, 1000 + static_cast<uint64_t>(state.range(0)));
    state.counters["points"] = static_cast<double>(fig.points) / kRounds;
    state.counters["visited"] = fig.visitedShare;
    state.counters["stranded"] = fig.stranded;
    state.counters["maxStill"] = fig.maxStill;
    state.counters["over5"] = fig.over5;
    state.counters["stuck"] = fig.stuckSeconds;
    state.counters["maxStuck"] = fig.maxStuck;
    state.SetLabel(roomName);
    std::printf("[soak] %-6s rounds=%d points/round=%.1f visited=%.0f%% deeplyStranded=%d maxStill=%.2fs over5s=%d "
                "stuck=%.1fs maxStuck=%.2fs\n",
                roomName, kRounds, static_cast<double>(fig.points) / kRounds, fig.visitedShare * 100.0, fig.stranded,
                static_cast<double>(fig.maxStill), fig.over5, static_cast<double>(fig.stuckSeconds),
                static_cast<double>(fig.maxStuck));
}

BENCHMARK(BM_SeekSoak)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
