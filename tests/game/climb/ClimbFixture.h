#pragma once
// The living room as the game loads it, the game's own player standing in it, a camera behind the
// player, a joystick, the seekers' controller and the wall climber; and access to the parts of the
// seekers' round state that decide whether the climber is active.

#include "BotSeekController.h"
#include "PoseSelectorUI.h"
#include "WallClimber.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Maps/MapLoader.h"

#include "engine/anim/Animator.h"
#include "engine/app/ScriptRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

// The seekers' round state, for tests.
struct BotSeekAccess {
    // A round with the seekers in their grace period for good.
    static void Hunt(BotSeekController& c, bool chasePlayer) {
        c.chasePlayer = chasePlayer;
        c.state = BotSeekController::Grace;
        c.graceLeft = 1e6f;
    }
    static void Stop(BotSeekController& c) { c.state = BotSeekController::Idle; }
    static void GroundPlayer(BotSeekController& c) { c.GroundPlayer(); }
};

namespace climbtest {

// The living room's floor top and its south wall's inner face.
constexpr float kFloorY = 0.0f;
constexpr float kSouthWallZ = -45.0f;
// The player's spawn in the living room (pivot at the hips, 7 above the soles), facing south.
const engine::Vector3 kSpawn{-4.0f, 7.0f, -6.0f};
// Standing facing the south wall, three units from it, clear of the piano and the stage stairs.
const engine::Vector3 kAtSouthWall{4.0f, 7.0f, kSouthWallZ + 3.0f};

// A 1280 × 720 screen on which scripted taps land on interface objects named by path; no sound
// device.
inline void ScreenForScripts() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Screen::SetSize(1280, 720);
    engine::ScriptRunner::SetPathResolver([](const std::string& path, engine::Vector2& point) {
        auto p = engine::UIPaths::ScreenPoint(path);
        if (p) point = *p;
        return p.has_value();
    });
}

// Runs script lines (ScriptRunner's) over `seconds` of frames.
inline void RunScript(engine::testkit::Harness& h, const std::string& lines, float seconds) {
    engine::ScriptRunner script;
    script.LoadText(lines);
    const double start = engine::Time::unscaledTime();
    const int frames = static_cast<int>(seconds / h.dt());
    for (int i = 0; i < frames; ++i) {
        script.Update(engine::Time::unscaledTime() - start);
        h.Step();
    }
}

// The ad calls of the pose panel, scripted: whether a reward is ready, whether the ad then earns
// it, and counts of what was asked for.
struct StandInAds : PoseSelectorUI::AdServices {
    bool ready = true;
    bool earns = true;
    int interstitials = 0;
    int rewardViews = 0;
    void ShowInterAds_Native() override { ++interstitials; }
    bool IsRewardReady() override { return ready; }
    void OnRewardView(std::function<void()> onSuccess, std::function<void()> onFail) override {
        ++rewardViews;
        if (earns)
            onSuccess();
        else
            onFail();
    }
};

struct ClimbWorld {
    engine::testkit::Harness h;
    maps::LoadedRoom room;
    engine::Object* player = nullptr;
    engine::Joystick* joy = nullptr;
    BotSeekController* seek = nullptr;
    WallClimber* climber = nullptr;

    // `before` runs after the room, the player, the camera and the joystick exist and before the
    // seekers and the climber are added (a pose panel, round control).
    explicit ClimbWorld(const engine::Vector3& pivot = kAtSouthWall, float yaw = 180.0f,
                        const std::function<void()>& before = {}) {
        room = maps::LoadRoom("Room");
        player = CharacterFactory::CreatePlayer();
        Place(pivot, yaw);
        engine::Object* camGo = engine::Object::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->AddComponent<engine::Camera>();
        camGo->transform()->SetPositionAndRotation(pivot + engine::Vector3(0.0f, 8.0f, 20.0f),
                                                   engine::Quaternion::Euler(15.0f, 180.0f, 0.0f));
        engine::Object* canvas = engine::Object::Create("Controls");
        canvas->AddComponent<engine::Canvas>();
        engine::Object* joyGo = engine::Object::Create("Joystick", canvas->transform());
        engine::RectTransform::Of(joyGo)->Place({0, 0}, {40, 40}, {520, 520});
        joy = joyGo->AddComponent<engine::Joystick>();
        joy->dynamic = false;
        if (before) before();
        seek = engine::Object::Create("BotSeekController")->AddComponent<BotSeekController>();
        climber = engine::Object::Create("WallClimber")->AddComponent<WallClimber>();
        h.Step(1);
    }

    // Puts the player's pivot at `pivot`, facing `yaw` degrees.
    void Place(const engine::Vector3& pivot, float yaw = 180.0f) {
        auto* cc = player->GetComponent<engine::CharacterController>();
        cc->SetEnabled(false);
        player->transform()->SetPositionAndRotation(pivot, engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        cc->SetEnabled(true);
    }

    void Hunt(bool chasePlayer = true) { BotSeekAccess::Hunt(*seek, chasePlayer); }

    engine::Object* Canvas() const { return engine::Object::FindIncludingInactive("ClimbButtonsCanvas"); }
    bool ButtonsShown() const { return Canvas() && Canvas()->activeSelf(); }
    ClimbHold* Hold(const char* button) const {
        return engine::Object::FindIncludingInactive(button)->GetComponent<ClimbHold>();
    }
    void Press(const char* button) const {
        engine::PointerEventData e;
        Hold(button)->OnPointerDown(e);
    }
    void Release(const char* button) const {
        engine::PointerEventData e;
        Hold(button)->OnPointerUp(e);
    }
    // Holds the stick at `d` (length up to 1).
    void Deflect(engine::Vector2 d) {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector3 c = joy->background->worldCenter();
        engine::PointerEventData e;
        e.position = engine::Vector2(c.x, c.y) + d * (joy->baseSize * 0.5f);
        if (!joy->isHeld()) joy->OnPointerDown(e);
        joy->OnDrag(e);
    }

    engine::Transform* tf() const { return player->transform(); }
    float Height() const { return tf()->position().y; }
    int Pose() const { return player->GetComponent<engine::Animator>()->GetInteger("Pose"); }
    float Speed() const { return player->GetComponent<engine::Animator>()->GetFloat("Speed"); }
};

} // namespace climbtest
