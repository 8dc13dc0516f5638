#pragma once
// The seeker controller's round state, reached by the seek soaks and the stair shots, and the raised
// level at the top of each room's staircase.

#include "BotHideController.h"
#include "BotManager.h"
#include "BotSeekController.h"
#include "GameModeManager.h"
#include "LevelManager.h"

#include "Assets/Maps/MapLoader.h"

#include "Assets/Characters/CharacterFactory.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The top of each room's staircase: the object it lies on, its height above the floor and the
// point a seeker is sent to.
struct RaisedLevel {
    const char* room;
    const char* name;
    const char* object;
    float rise;
    engine::Vector3 point;
};
constexpr RaisedLevel kRaised[] = {
    {"Room", "stage", "Floor_Stage", 14.0f, {42.0f, 14.0f, -35.0f}},
    {"Room2", "bunk", "BunkBed", 17.5f, {-37.5f, 17.5f, 38.0f}},
    {"Room3", "loft", "Floor_Loft", 21.0f, {29.0f, 21.0f, 24.0f}},
};

struct BotSeekAccess {
    static BotSeekController::State State(const BotSeekController& c) { return c.state; }
    static const std::vector<BotSeekController::SeekBot>& Bots(const BotSeekController& c) { return c.bots; }
    static const std::vector<engine::Vector3>& Points(const BotSeekController& c) { return c.searchPoints; }
    static std::vector<BotSeekController::SeekBot>& Bots(BotSeekController& c) { return c.bots; }
    static float FloorY(const BotSeekController& c) { return c.floorY; }
    // Adds `p` to the round's points and sends `b` there as its first point.
    static void SendTo(BotSeekController& c, BotSeekController::SeekBot& b, const engine::Vector3& p) {
        c.searchPoints.push_back(p);
        c.checkedAt.push_back(-9999.0f);
        c.claimed.push_back(true);
        b.targetIdx = static_cast<int>(c.searchPoints.size()) - 1;
        b.targetBudget = BotSeekController::TargetBudget(engine::Vector3::Distance(b.tf->position(), p), c.walkSpeed);
        b.targetTimer = b.progressTimer = b.noProgressTimer = 0.0f;
        b.bestDist = std::numeric_limits<float>::max();
        b.progressAnchor = b.tf->position();
    }

    // The camouflage soak.
    static bool Spotting(const BotSeekController& c) { return c._spotting; }
    static int SpotBot(const BotSeekController& c) { return c._spotBot; }
    static engine::Vector3 Eye(const BotSeekController::SeekBot& b) { return BotSeekController::Eye(b); }
    static engine::Vector3 SightPoint(BotSeekController& c) {
        c.playerBounds = c.PlayerBounds();
        return c.playerBounds.center;
    }
    static bool ColorBehindPlayer(BotSeekController& c, const engine::Vector3& eye, engine::Color& out) {
        c.playerBounds = c.PlayerBounds();
        return c.ColorBehindPlayer(eye, out);
    }
};

// The hider controller's round state, reached by the seek-mode soak and the spot bench.
struct BotHideAccess {
    static const std::vector<BotHideController::Bot>& Bots(const BotHideController& c) { return c.bots; }
    static bool Seeking(const BotHideController& c) { return c.seeking; }
    static bool Over(const BotHideController& c) { return c.over; }
    static bool Hiding(const BotHideController& c) { return c.IsRunning(c.hiding); }
};

namespace soak {

// Rounds per room, seekers per round; a seeker within kStillRadius of one spot for longer than
// kLongStill seconds stood still too long.
constexpr int kRounds = 20;
constexpr int kSeekers = 3;
constexpr float kStillRadius = 2.0f;
constexpr float kLongStill = 5.0f;

// Moves a character with its controller off, so the capsule does not push it.
inline void PlaceCharacter(engine::Transform* t, const engine::Vector3& pos) {
    auto* cc = t->object()->GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    t->SetPosition(pos);
    if (cc) cc->SetEnabled(true);
}

// `count` seekers "Bot1".."BotN" from the game's bot template, gathered around the room's spawn
// as the bot spawner places them; their names.
inline std::vector<std::string> MakeSeekers(const engine::Vector3& spawn, int count) {
    engine::Object* botTemplate = CharacterFactory::CreateBotTemplate();
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i);
        engine::Object* bot = engine::Object::Instantiate(
            botTemplate, spawn + engine::Vector3(std::cos(a), 0.0f, std::sin(a)) * 10.0f, engine::Quaternion::identity);
        bot->SetName("Bot" + std::to_string(i + 1));
        bot->SetActive(true);
        names.push_back(bot->name());
    }
    return names;
}

// The game scene around one loaded room, as rounds the player seeks need it: the camera on the
// room's home shot, the player on its spawn, round control with this one level, the bot spawner
// on the spawn with the match's seven bots, and both bot controllers. The scene starts at the
// caller's next frame.
struct SeekModeScene {
    BotHideController* hide = nullptr;
    GameModeManager* gmm = nullptr;
};
inline SeekModeScene MakeSeekModeScene(const char* roomName, const maps::LoadedRoom& room) {
    engine::Object* cam = engine::Object::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPositionAndRotation(room.def.homeView.position,
                                             engine::Quaternion::Euler(room.def.homeView.euler));
    cam->AddComponent<engine::Camera>();
    CharacterFactory::CreatePlayer()->transform()->SetPosition(room.def.spawn.position);
    auto* levels = engine::Object::Create("LevelManager")->AddComponent<LevelManager>();
    LevelManager::LevelDef level;
    level.roomName = roomName;
    level.playerSpawnPos = room.def.spawn.position;
    level.playerSpawnEuler = room.def.spawn.euler;
    levels->levels.push_back(level);
    engine::Object* spawner = engine::Object::Create("BotManager");
    spawner->transform()->SetPosition(room.def.spawn.position);
    auto* bots = spawner->AddComponent<BotManager>();
    bots->botPrefab = CharacterFactory::CreateBotTemplate();
    bots->botCount = 7;
    SeekModeScene scene;
    scene.hide = engine::Object::Create("BotHideController")->AddComponent<BotHideController>();
    engine::Object::Create("BotSeekController")->AddComponent<BotSeekController>();
    scene.gmm = engine::Object::Create("GameModeManager")->AddComponent<GameModeManager>();
    return scene;
}

} // namespace soak
