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

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <cstdio>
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

// Chases, investigations and walking on the spot of a room's seekers over its rounds, counted
// frame by frame: Before ahead of each frame, After behind it, EndRound when a round ends.
//   chases    detections that alerted a seeker
//   own       investigations a seeker began after losing its target
//   answered  back-up calls a seeker answered (walks back to its spawn not counted)
//   onSpot    seconds seekers walked on the spot: animator "Speed" 1 while moving less than a
//             tenth of their stride a frame, in stretches of 0.25 s or more
struct ChaseWatch {
    static constexpr float kOnSpotStride = 0.1f;
    static constexpr float kOnSpotStretch = 0.25f;

    int chases = 0;
    int own = 0;
    int answered = 0;
    float onSpotSeconds = 0.0f;

    void Before(const BotSeekController& c, float dt) {
        const auto& bots = BotSeekAccess::Bots(c);
        seen_.resize(bots.size());
        for (size_t i = 0; i < bots.size(); ++i) {
            const auto& b = bots[i];
            Seen& s = seen_[i];
            s.mode = b.mode;
            s.point = b.investigatePoint;
            s.pos = b.tf ? b.tf->position() : engine::Vector3::zero;
            // The escape check falls due this frame: an investigation that starts now is a walk
            // back to the spawn.
            s.escapeDue = b.mode != Mode::Investigating && b.mode != Mode::Sensing && b.mode != Mode::Waiting &&
                          c.stuckEscapeTime > 0.0f && b.idleTimer + dt >= c.stuckEscapeTime;
        }
    }

    void After(const BotSeekController& c, float dt) {
        static const int speedHash = engine::Animator::StringToHash("Speed");
        const auto& bots = BotSeekAccess::Bots(c);
        for (size_t i = 0; i < bots.size() && i < seen_.size(); ++i) {
            const auto& b = bots[i];
            Seen& s = seen_[i];
            if (b.mode == Mode::Chasing && s.mode != Mode::Chasing) ++chases;
            const bool newPoint =
                b.mode == Mode::Investigating && (s.mode != Mode::Investigating || b.investigatePoint != s.point);
            if (newPoint && s.mode == Mode::Chasing) ++own;
            else if (newPoint && !s.escapeDue) ++answered;

            const bool walking = b.anim && b.anim->GetFloat(speedHash) > 0.5f;
            const float moved = b.tf ? BotSeekController::HorizDist(b.tf->position(), s.pos) : 0.0f;
            if (walking && moved < kOnSpotStride * c.walkSpeed * dt) {
                s.onSpot += dt;
            } else {
                Close(s);
            }
        }
    }

    void EndRound() {
        for (Seen& s : seen_) Close(s);
        seen_.clear();
    }

    // "chases=N investigations=N own, N answered onSpot=Ns"
    std::string Summary() const {
        char buf[128];
        std::snprintf(buf, sizeof buf, "chases=%d investigations=%d own, %d answered onSpot=%.1fs", chases, own, answered,
                      static_cast<double>(onSpotSeconds));
        return buf;
    }

private:
    using Mode = BotSeekController::Mode;
    struct Seen {
        Mode mode = Mode::Waiting;
        engine::Vector3 point, pos;
        bool escapeDue = false;
        float onSpot = 0.0f;
    };
    void Close(Seen& s) {
        if (s.onSpot >= kOnSpotStretch) onSpotSeconds += s.onSpot;
        s.onSpot = 0.0f;
    }
    std::vector<Seen> seen_;
};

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
