// Camouflage soak: 20 seeded hide rounds per room and spot, three seekers, the player standing
// still on its spot for the whole round:
//   open    the search point with the most room around it, the player unpainted (white)
//   hidden  a search point that furniture hides from the room's centre, the player painted in
//           the colour the seekers' sampler reads behind it from there
// Figures per room and spot:
//   caught      share of rounds that ended in a catch, and the mean seconds from the search's
//               start to the catch
//   camo        mean of every camouflage value the seekers computed
//   maxStill    longest time any seeker stayed within 2 units of one spot while searching, and
//               over5 the stretches longer than 5 s
//   throughWall detections (the spot sequence's start) whose line from the bot's eye to the
//               player's sight point passes through room structure; must be 0
//   chases, investigations (own and answered) and seconds walked on the spot (soak::ChaseWatch)

#include "SoakAccess.h"

#include "Bullet.h"
#include "VorliskPaint.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Maps/MapLoader.h"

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

// The body painter's canvas, filled in one colour as if the player had painted it.
struct VorliskPaintAccess {
    static void Fill(VorliskPaint& p, const engine::Color& c) { p.ClearCanvas(c); }
};

namespace {

using engine::Object;
using engine::Vector3;

using soak::kLongStill;
using soak::kRounds;
using soak::kSeekers;
using soak::kStillRadius;
// The hiding player's soles lie this far below its pivot at half size.
constexpr float kHalfPivot = 3.5f;
// Eye height of a seeker above the floor, for the view from the room's centre.
constexpr float kEyeRise = 15.0f;
// Furniture hides a spot when it stands within this of the player's sight point.
constexpr float kCoverReach = 12.0f;
constexpr float kClearanceReach = 30.0f;

enum class Spot { Open, Hidden };

struct CamoFigures {
    int caught = 0;
    float catchSeconds = 0.0f;
    double camoSum = 0.0;
    int camoSamples = 0;
    float maxStill = 0.0f;
    int over5 = 0;
    int throughWall = 0;
    soak::ChaseWatch chase;
};

std::vector<engine::RaycastHit> Ray(const Vector3& from, const Vector3& to) {
    const Vector3 v = to - from;
    const float d = v.magnitude();
    if (d < 0.001f) return {};
    return engine::Physics::RaycastAll(from, v / d, d, engine::Physics::kDefaultRaycastLayers,
                                       engine::QueryTriggerInteraction::Ignore);
}

bool ThroughStructure(const Vector3& from, const Vector3& to) {
    for (const engine::RaycastHit& hit : Ray(from, to))
        if (hit.collider && !Bullet::IsCharacter(hit.collider) && Bullet::BlocksShot(hit.collider->object()))
            return true;
    return false;
}

// Distance to the nearest non-character surface around p, in eight flat directions.
float Clearance(const Vector3& p) {
    float best = kClearanceReach;
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 45.0f * engine::Mathf::Deg2Rad;
        const Vector3 dir(std::cos(a), 0.0f, std::sin(a));
        for (const engine::RaycastHit& hit :
             engine::Physics::RaycastAll(p, dir, kClearanceReach, engine::Physics::kDefaultRaycastLayers,
                                         engine::QueryTriggerInteraction::Ignore))
            if (hit.collider && !Bullet::IsCharacter(hit.collider)) best = engine::Mathf::Min(best, hit.distance);
    }
    return best;
}

// Whether furniture (not structure, not a character) is the first thing met from `eye` toward
// `sight`, within kCoverReach of it.
bool FurnitureHides(const Vector3& eye, const Vector3& sight) {
    const engine::RaycastHit* first = nullptr;
    const std::vector<engine::RaycastHit> hits = Ray(eye, sight);
    for (const engine::RaycastHit& hit : hits)
        if (hit.collider && !Bullet::IsCharacter(hit.collider) && (!first || hit.distance < first->distance))
            first = &hit;
    if (!first || Bullet::BlocksShot(first->collider->object())) return false;
    return Vector3::Distance(first->point, sight) <= kCoverReach;
}

CamoFigures SoakCamo(const char* roomName, uint64_t seed, Spot spot) {
    engine::testkit::Harness h(engine::testkit::HarnessDef{1.0f / 60.0f, seed, {}, false});
    const maps::LoadedRoom room = maps::LoadRoom(roomName);
    CamoFigures fig;
    if (!room.root) return fig;

    const Vector3 spawn = room.def.spawn.position;
    Object* player = CharacterFactory::CreatePlayer();
    const std::vector<std::string> names = soak::MakeSeekers(spawn, kSeekers);
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    Object* go = Object::Create("BotSeekController");
    go->transform()->SetPosition(spawn);
    auto* seek = go->AddComponent<BotSeekController>();
    seek->roomRootName = roomName;
    h.Step(1);

    engine::Bounds roomBounds;
    bool anyBounds = false;
    for (engine::Renderer* r : room.root->GetComponentsInChildren<engine::Renderer>(false)) {
        if (anyBounds) roomBounds.Encapsulate(r->bounds());
        else roomBounds = r->bounds();
        anyBounds = true;
    }

    for (int round = 0; round < kRounds; ++round) {
        seek->StopMode();
        soak::PlaceCharacter(player->transform(), spawn);
        engine::NavMesh::RemoveAllNavMeshData();
        seek->chasePlayer = true;
        seek->SetBots(names);
        seek->SetTargets({});
        seek->StartSeeking();

        // The spot, chosen once the round's points exist (the same every round).
        const std::vector<Vector3> points = BotSeekAccess::Points(*seek);
        const float floorY = BotSeekAccess::FloorY(*seek);
        const Vector3 centreEye(roomBounds.center.x, floorY + kEyeRise, roomBounds.center.z);
        int chosen = -1;
        float bestClearance = -1.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector3 sight = points[i] + Vector3(0.0f, kHalfPivot, 0.0f);
            if (spot == Spot::Open) {
                const float c = Clearance(sight);
                if (c > bestClearance) {
                    bestClearance = c;
                    chosen = static_cast<int>(i);
                }
            } else if (FurnitureHides(centreEye, sight)) {
                chosen = static_cast<int>(i);
                break;
            }
        }
        if (chosen < 0) return fig;
        soak::PlaceCharacter(player->transform(), points[static_cast<size_t>(chosen)] + Vector3(0.0f, kHalfPivot, 0.0f));

        engine::Color paintColor = engine::Color::white;
        if (spot == Spot::Hidden) BotSeekAccess::ColorBehindPlayer(*seek, centreEye, paintColor);
        VorliskPaintAccess::Fill(*paint, paintColor);

        seek->SkipGrace();
        h.Step(1);
        const float searchStart = engine::Time::time();
        const int foundBefore = h.LogCount("Player was FOUND");

        auto& bots = BotSeekAccess::Bots(*seek);
        std::vector<Vector3> anchor(bots.size());
        std::vector<float> still(bots.size(), 0.0f);
        for (size_t i = 0; i < bots.size(); ++i) anchor[i] = bots[i].tf->position();
        bool spotted = false;
        while (BotSeekAccess::State(*seek) == BotSeekController::Searching) {
            fig.chase.Before(*seek, h.dt());
            h.Step(1);
            fig.chase.After(*seek, h.dt());
            for (size_t i = 0; i < bots.size(); ++i) {
                const auto& b = bots[i];
                // A value computed this frame: its refresh timer was just set.
                if (b.camoTimer == seek->camoRefresh) {
                    fig.camoSum += b.camo01;
                    ++fig.camoSamples;
                }
                const Vector3 p = b.tf->position();
                if (BotSeekController::HorizDist(p, anchor[i]) > kStillRadius) {
                    fig.over5 += still[i] > kLongStill;
                    anchor[i] = p;
                    still[i] = 0.0f;
                } else if (!BotSeekAccess::Spotting(*seek)) {
                    still[i] += h.dt();
                    fig.maxStill = engine::Mathf::Max(fig.maxStill, still[i]);
                }
            }
            if (!spotted && BotSeekAccess::Spotting(*seek)) {
                spotted = true;
                const auto& b = bots[static_cast<size_t>(BotSeekAccess::SpotBot(*seek))];
                fig.throughWall += ThroughStructure(BotSeekAccess::Eye(b), BotSeekAccess::SightPoint(*seek));
            }
        }
        for (float s : still) fig.over5 += s > kLongStill;
        fig.chase.EndRound();
        if (h.LogCount("Player was FOUND") > foundBefore) {
            ++fig.caught;
            fig.catchSeconds += engine::Time::time() - searchStart;
        }
    }
    return fig;
}

void BM_SeekCamo(benchmark::State& state) {
    const char* roomName = maps::kRoomMaps[static_cast<size_t>(state.range(0))];
    const Spot spot = state.range(1) == 0 ? Spot::Open : Spot::Hidden;
    CamoFigures fig;
    for (auto _ : state)
        fig = SoakCamo(roomName, 3000 + static_cast<uint64_t>(state.range(0) * 2 + state.range(1)), spot);
    const double camo = fig.camoSamples ? fig.camoSum / fig.camoSamples : 0.0;
    const double seconds = fig.caught ? static_cast<double>(fig.catchSeconds) / fig.caught : 0.0;
    state.counters["caught"] = static_cast<double>(fig.caught) / kRounds;
    state.counters["catchSeconds"] = seconds;
    state.counters["camo"] = camo;
    state.counters["maxStill"] = fig.maxStill;
    state.counters["over5"] = fig.over5;
    state.counters["throughWall"] = fig.throughWall;
    state.SetLabel(roomName);
    state.counters["chases"] = fig.chase.chases;
    state.counters["onSpot"] = fig.chase.onSpotSeconds;
    std::printf("[camo] %-6s %-6s rounds=%d caught=%.0f%% in %.1fs camo=%.3f maxStill=%.2fs over5s=%d throughWall=%d %s\n",
                roomName, spot == Spot::Open ? "open" : "hidden", kRounds, 100.0 * fig.caught / kRounds, seconds, camo,
                static_cast<double>(fig.maxStill), fig.over5, fig.throughWall, fig.chase.Summary().c_str());
}

BENCHMARK(BM_SeekCamo)->ArgsProduct({{0, 1, 2}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
