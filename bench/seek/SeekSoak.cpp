// Seeker soak: 20 hide rounds in each of the game's three rooms, three seekers each, seeded.
// Every round runs as round control runs it (navigation data cleared, seekers started, the
// grace skipped) and plays its 45 seconds out or until a seeker spots the hiding player, who
// stands on a random search point. Figures per room, as counters and one summary line:
//   visited   share of the round's search points that some seeker came within arrival
//             distance of (mean over rounds)
//   stranded  "deeply stranded" teleports to spawn (all rounds)
//   maxStill  longest time any seeker stayed within 2 units of one spot while searching, for
//             any reason (scanning and looking around included), in seconds
//   over5     stretches of that kind longer than 5 s (all rounds)
//   stuck     seconds seekers spent walking (animator "Speed" 1) without getting 2 units away,
//             in stretches of 1 s or more (all rounds), and maxStuck the longest one
//   turnArounds  teleports of the turn-around (the headway check) (all rounds)
//   floating  seconds any seeker stood (controller grounded) more than 1 unit above the visible
//             surface straight below its feet (ramps and characters not counted) (all rounds),
//             and maxFloat the greatest such height; of those seconds, the ones resting on a
//             visible edge within the capsule's radius (stepping over a nosing), and the greatest
//             height of the rest
//   pressed   seconds seekers spent walking into something: a side contact while moving less
//             than half their stride (all rounds)
//   chases, investigations (own and answered) and seconds walked on the spot (soak::ChaseWatch)
// Then 20 more rounds per room in which the first seeker's first search point lies on the
// room's raised level (the top of its staircase: stage, bunk, loft): the share of those rounds
// in which some seeker stood on it, the mean seconds until one did, and the same teleport and
// floating figures.

#include "SoakAccess.h"

#include "BotSeekController.h"
#include "Bullet.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Maps/MapLoader.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using engine::Object;
using engine::Vector3;

using soak::kLongStill;
using soak::kRounds;
using soak::kSeekers;
using soak::kStillRadius;
constexpr float kStuckStretch = 1.0f;
// A seeker that moves further than this in one frame was put somewhere.
constexpr float kTeleportJump = 2.0f;
constexpr float kFloatHeight = 1.0f;
constexpr float kPressedStride = 0.5f;

struct RoomFigures {
    int points = 0;
    double visitedShare = 0.0;
    int stranded = 0;
    float maxStill = 0.0f;
    int over5 = 0;
    float stuckSeconds = 0.0f;
    float maxStuck = 0.0f;
    int turnArounds = 0;
    float floatSeconds = 0.0f;
    float maxFloat = 0.0f;
    float pressedSeconds = 0.0f;
    // Of floatSeconds, those resting on a visible edge within the capsule's radius; the greatest
    // height of the rest.
    float edgeSeconds = 0.0f;
    float maxUnseen = 0.0f;
    soak::ChaseWatch chase;
    // Raised-level rounds only.
    int reached = 0;
    float reachSeconds = 0.0f;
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

// Highest visible surface straight below `from`: ramps have no renderer and characters are no
// floor. False above nothing.
bool VisibleSurfaceBelow(const Vector3& from, float& surface) {
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(from, Vector3::down, 100.0f, engine::Physics::kDefaultRaycastLayers,
                                    engine::QueryTriggerInteraction::Ignore);
    bool any = false;
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider || Bullet::IsCharacter(hit.collider)) continue;
        if (hit.collider->object()->name().starts_with("StairRamp")) continue;
        if (!any || hit.point.y > surface) surface = hit.point.y;
        any = true;
    }
    return any;
}

// Height of a grounded controller's bottom above the highest visible surface straight below it.
// Zero when airborne or above nothing.
float FloatHeight(const BotSeekController::SeekBot& b) {
    const engine::CharacterController* cc = b.cc.get();
    if (!cc || !cc->enabled() || !cc->isGrounded()) return 0.0f;
    const Vector3 feet = BotSeekController::Feet(b);
    float surface = 0.0f;
    return VisibleSurfaceBelow(feet + Vector3(0.0f, 0.5f, 0.0f), surface) ? feet.y - surface : 0.0f;
}

// Whether a visible surface within the controller's radius of its feet reaches up to within
// kFloatHeight of them: the capsule rests on an edge it overhangs (a tread's nosing while it
// steps up or down), not on something unseen.
bool OnVisibleEdge(const BotSeekController::SeekBot& b) {
    const Vector3 feet = BotSeekController::Feet(b);
    const float r = b.cc->radius() * b.tf->lossyScale().x * 0.9f;
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * engine::Mathf::PI * 0.25f;
        float surface = 0.0f;
        const Vector3 from = feet + Vector3(r * std::cos(a), kFloatHeight + 0.5f, r * std::sin(a));
        if (VisibleSurfaceBelow(from, surface) && feet.y - surface <= kFloatHeight) return true;
    }
    return false;
}

// Whether `feet` stand on the raised level.
bool OnLevel(const Vector3& feet, const engine::Bounds& footprint, float levelY) {
    return feet.y >= levelY - 1.5f && feet.x >= footprint.min().x && feet.x <= footprint.max().x &&
           feet.z >= footprint.min().z && feet.z <= footprint.max().z;
}

// `raised`: the first seeker is sent to the room's raised level at every round start.
RoomFigures SoakRoom(const char* roomName, uint64_t seed, const RaisedLevel* raised) {
    engine::testkit::Harness h(engine::testkit::HarnessDef{1.0f / 60.0f, seed, {}, false});
    const maps::LoadedRoom room = maps::LoadRoom(roomName);
    RoomFigures fig;
    if (!room.root) return fig;

    // The seekers gather around the room's spawn, as the bot spawner places them.
    const Vector3 spawn = room.def.spawn.position;
    Object* player = CharacterFactory::CreatePlayer();
    const std::vector<std::string> names = soak::MakeSeekers(spawn, kSeekers);

    Object* go = Object::Create("BotSeekController");
    go->transform()->SetPosition(spawn);
    auto* seek = go->AddComponent<BotSeekController>();
    seek->roomRootName = roomName;
    h.Step(1);

    engine::Bounds footprint;
    if (raised)
        if (Object* level = Object::Find(raised->object))
            if (auto* r = level->GetComponentInChildren<engine::Renderer>()) footprint = r->bounds();

    const int speedHash = engine::Animator::StringToHash("Speed");
    const float dt = h.dt();
    for (int round = 0; round < kRounds; ++round) {
        seek->StopMode();
        soak::PlaceCharacter(player->transform(), spawn);
        engine::NavMesh::RemoveAllNavMeshData();
        seek->chasePlayer = true;
        seek->SetBots(names);
        seek->SetTargets({});
        seek->StartSeeking();
        // The player hides on a random search point, with its controller off so that it does not
        // block the seekers' walk (it is still seen, sensed and shot).
        const std::vector<Vector3> points = BotSeekAccess::Points(*seek);
        const Vector3 hide = points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
        soak::PlaceCharacter(player->transform(), hide + Vector3(0.0f, 3.5f, 0.0f));
        player->GetComponent<engine::CharacterController>()->SetEnabled(false);
        seek->SkipGrace();
        h.Step(1);
        const float levelY = BotSeekAccess::FloorY(*seek) + (raised ? raised->rise : 0.0f);
        if (raised) {
            auto& bots = BotSeekAccess::Bots(*seek);
            if (!bots.empty()) BotSeekAccess::SendTo(*seek, bots.front(), raised->point);
        }
        const float roundStart = engine::Time::time();
        bool reached = false;

        const int strandedBefore = h.LogCount("deeply stranded");
        std::vector<bool> visited(points.size(), false);
        std::vector<Watch> watch(BotSeekAccess::Bots(*seek).size());
        for (size_t i = 0; i < watch.size(); ++i)
            watch[i].still.anchor = watch[i].stuck.anchor = BotSeekAccess::Bots(*seek)[i].tf->position();

        std::vector<Vector3> last(watch.size());
        for (size_t i = 0; i < watch.size(); ++i) last[i] = watch[i].still.anchor;
        // The patrol ends when a seeker spots the player: everyone stands for the shot.
        while (BotSeekAccess::State(*seek) == BotSeekController::Searching && !BotSeekAccess::Spotting(*seek)) {
            // A headway check falls due this frame: a jump now is the turn-around's.
            std::vector<bool> headwayDue(watch.size());
            for (size_t i = 0; i < watch.size(); ++i) {
                const auto& b = BotSeekAccess::Bots(*seek)[i];
                using Mode = BotSeekController::Mode;
                headwayDue[i] = b.mode != Mode::Investigating && b.mode != Mode::Sensing && b.mode != Mode::Waiting &&
                                b.progressTimer + dt >= 1.4f && b.stuckTimer + dt <= 1.5f;
            }
            fig.chase.Before(*seek, dt);
            h.Step(1);
            fig.chase.After(*seek, dt);
            const auto& bots = BotSeekAccess::Bots(*seek);
            for (size_t i = 0; i < bots.size(); ++i) {
                const Vector3 p = bots[i].tf->position();
                const float moved = BotSeekController::HorizDist(p, last[i]);
                last[i] = p;
                if (moved > kTeleportJump && headwayDue[i]) ++fig.turnArounds;
                const engine::CharacterController* cc = bots[i].cc.get();
                if (const float up = FloatHeight(bots[i]); up > kFloatHeight) {
                    fig.floatSeconds += dt;
                    fig.maxFloat = engine::Mathf::Max(fig.maxFloat, up);
                    if (OnVisibleEdge(bots[i])) fig.edgeSeconds += dt;
                    else fig.maxUnseen = engine::Mathf::Max(fig.maxUnseen, up);
                }
                const bool striding = bots[i].anim && bots[i].anim->GetFloat(speedHash) > 0.5f;
                if (striding && cc && (cc->collisionFlags() & engine::kCollisionSides) &&
                    moved < kPressedStride * seek->walkSpeed * dt)
                    fig.pressedSeconds += dt;
                if (raised && !reached && OnLevel(BotSeekController::Feet(bots[i]), footprint, levelY)) {
                    reached = true;
                    fig.reached += 1;
                    fig.reachSeconds += engine::Time::time() - roundStart;
                }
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
        fig.chase.EndRound();

        int seen = 0;
        for (bool v : visited) seen += v;
        fig.points += static_cast<int>(points.size());
        fig.visitedShare += points.empty() ? 0.0 : static_cast<double>(seen) / static_cast<double>(points.size());
        fig.stranded += h.LogCount("deeply stranded") - strandedBefore;
    }
    fig.visitedShare /= kRounds;
    return fig;
}

void Report(const char* kind, const char* roomName, const RoomFigures& fig, const RaisedLevel* raised) {
    std::printf("[%s] %-6s rounds=%d points/round=%.1f visited=%.0f%% deeplyStranded=%d turnArounds=%d (%.2f/round) "
                "maxStill=%.2fs over5s=%d stuck=%.1fs maxStuck=%.2fs floating=%.1fs maxFloat=%.1f (on an edge %.1fs, else max %.1f) "
                "pressed=%.1fs %s",
                kind, roomName, kRounds, static_cast<double>(fig.points) / kRounds, fig.visitedShare * 100.0,
                fig.stranded, fig.turnArounds, static_cast<double>(fig.turnArounds) / kRounds,
                static_cast<double>(fig.maxStill), fig.over5, static_cast<double>(fig.stuckSeconds),
                static_cast<double>(fig.maxStuck), static_cast<double>(fig.floatSeconds),
                static_cast<double>(fig.maxFloat), static_cast<double>(fig.edgeSeconds),
                static_cast<double>(fig.maxUnseen), static_cast<double>(fig.pressedSeconds), fig.chase.Summary().c_str());
    if (raised)
        std::printf(" %s reached=%.0f%% in %.1fs", raised->name, 100.0 * fig.reached / kRounds,
                    fig.reached ? static_cast<double>(fig.reachSeconds) / fig.reached : 0.0);
    std::printf("\n");
}

void Count(benchmark::State& state, const RoomFigures& fig) {
    state.counters["points"] = static_cast<double>(fig.points) / kRounds;
    state.counters["visited"] = fig.visitedShare;
    state.counters["stranded"] = fig.stranded;
    state.counters["turnArounds"] = fig.turnArounds;
    state.counters["maxStill"] = fig.maxStill;
    state.counters["over5"] = fig.over5;
    state.counters["stuck"] = fig.stuckSeconds;
    state.counters["maxStuck"] = fig.maxStuck;
    state.counters["floating"] = fig.floatSeconds;
    state.counters["floatingOnEdge"] = fig.edgeSeconds;
    state.counters["pressed"] = fig.pressedSeconds;
    state.counters["chases"] = fig.chase.chases;
    state.counters["ownInvestigations"] = fig.chase.own;
    state.counters["answeredCalls"] = fig.chase.answered;
    state.counters["onSpot"] = fig.chase.onSpotSeconds;
}

void BM_SeekSoak(benchmark::State& state) {
    const char* roomName = maps::kRoomMaps[static_cast<size_t>(state.range(0))];
    RoomFigures fig;
    for (auto _ : state) fig = SoakRoom(roomName, 1000 + static_cast<uint64_t>(state.range(0)), nullptr);
    Count(state, fig);
    state.SetLabel(roomName);
    Report("soak", roomName, fig, nullptr);
}

// The seekers sent up each room's staircase.
void BM_SeekRaised(benchmark::State& state) {
    const RaisedLevel& raised = kRaised[static_cast<size_t>(state.range(0))];
    RoomFigures fig;
    for (auto _ : state) fig = SoakRoom(raised.room, 2000 + static_cast<uint64_t>(state.range(0)), &raised);
    Count(state, fig);
    state.counters["reached"] = static_cast<double>(fig.reached) / kRounds;
    state.SetLabel(raised.room);
    Report("raised", raised.room, fig, &raised);
}

BENCHMARK(BM_SeekSoak)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SeekRaised)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
