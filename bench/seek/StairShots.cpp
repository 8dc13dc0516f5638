// stair_shots: the game as build/hideseek runs it, with one seam: once the seekers of a round
// start searching, the first is sent to the raised level of the room in play (the top of its
// staircase), as the soak's raised rounds do. With --screenshot/--at and a --script that taps
// the scout button, the shots show a real bot walking up the real stairs. Every quarter second
// it logs that bot's feet and their height above the visible surface straight below.
// In the scout view it pans after that bot.
//
//   build/bench/seek/stair_shots --headless --gl --start-mode 2 --room 3 --seed 5 --across -50
//       --size 640x360 --script scout.txt --screenshot a.png --at 14.2 ...
//
// with scout.txt tapping the scout button once the seekers search:
//   wait 9
//   tap UI/InGameHideCanvas/PlayerControlsCanvas/ButtonCamera

#include "Bullet.h"
#include "CameraController.h"
#include "SoakAccess.h"
#include "Scenes.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/app/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr float kLogEvery = 0.25f;
constexpr int kAcrossDefault = 50;
// The scout view looks from at least this far.
constexpr float kScoutDistance = 45.0f;

// Height of `feet` above the highest visible surface straight below (ramps have no renderer,
// characters are no floor).
float AboveSurface(const engine::Vector3& feet) {
    float surface = -engine::Mathf::Infinity;
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(feet + engine::Vector3(0.0f, 0.5f, 0.0f), engine::Vector3::down, 100.0f)) {
        if (!hit.collider || Bullet::IsCharacter(hit.collider)) continue;
        if (hit.collider->object()->name().starts_with("StairRamp")) continue;
        surface = engine::Mathf::Max(surface, hit.point.y);
    }
    return feet.y - surface;
}

class StairWalker : public engine::Behaviour {
public:
    void Update() override {
        BotSeekController* seek = engine::Object::FindObjectOfType<BotSeekController>();
        if (!seek || BotSeekAccess::State(*seek) != BotSeekController::Searching) {
            sent_ = false;
            return;
        }
        auto& bots = BotSeekAccess::Bots(*seek);
        if (bots.empty() || !bots.front().tf) return;
        if (!sent_) {
            const RaisedLevel* level = Level();
            if (!level) return;
            BotSeekAccess::SendTo(*seek, bots.front(), level->point);
            way_ = level->point - bots.front().tf->position();
            way_.y = 0.0f;
            engine::Log::Info(std::string("[StairShots] ") + bots.front().tf->object()->name() + " sent to the " +
                              level->name + " at t=" + engine::Mathf::Format(engine::Time::time(), 2));
            sent_ = true;
            next_ = 0.0f;
        }
        Follow(bots.front().tf->position());
        if (engine::Time::time() < next_) return;
        next_ = engine::Time::time() + kLogEvery;
        const engine::Vector3 feet = BotSeekController::Feet(bots.front());
        engine::Log::Info("[StairShots] t=" + engine::Mathf::Format(engine::Time::time(), 2) + " feet=(" +
                          engine::Mathf::Format(feet.x, 1) + ", " + engine::Mathf::Format(feet.y, 1) + ", " +
                          engine::Mathf::Format(feet.z, 1) + ") above surface " +
                          engine::Mathf::Format(AboveSurface(feet), 2) + (ScoutView() ? " (scout view)" : ""));
    }

private:
    // In the scout view, turns to look at the bot's way from the room's side, a little across it,
    // and pans the pivot after the bot, as a player's drag and thumb on the joystick would.
    void Follow(const engine::Vector3& target) const {
        auto* rig = engine::Object::FindObjectOfType<CameraController>();
        const engine::Camera* cam = engine::Camera::main();
        const float dt = engine::Time::deltaTime();
        if (!rig || !cam || !rig->FreeLook() || dt <= 0.0f) return;
        if (rig->distance < kScoutDistance) rig->Zoom(kScoutDistance - rig->distance);
        const engine::Transform* t = cam->transform();
        const engine::Vector3 pivot = t->position() + t->forward() * rig->distance;
        engine::Vector3 fwd = t->forward();
        fwd.y = 0.0f;
        if (fwd.sqrMagnitude() < 0.001f) return;
        fwd = fwd.normalized();
        const float yaw = std::atan2(fwd.x, fwd.z) * engine::Mathf::Rad2Deg;
        const float wantedYaw = std::atan2(way_.x, way_.z) * engine::Mathf::Rad2Deg + static_cast<float>(Across());
        rig->OrbitYaw(engine::Mathf::DeltaAngle(yaw, wantedYaw) * engine::Mathf::Min(1.0f, 3.0f * dt) /
                      rig->orbitDragSpeed);
        const engine::Vector3 right = engine::Vector3::Cross(engine::Vector3::up, fwd);
        const engine::Vector3 off = target - pivot;
        const float reach = rig->freePanSpeed * dt;
        rig->PanFree({engine::Mathf::Clamp(engine::Vector3::Dot(off, right) / reach, -1.0f, 1.0f),
                      engine::Mathf::Clamp(engine::Vector3::Dot(off, fwd) / reach, -1.0f, 1.0f)},
                     dt);
    }

    // How far across the bot's way the scout view looks, degrees (--across).
    static int Across() {
        const engine::App* app = engine::App::Current();
        return app ? app->options().ExtraInt("across", kAcrossDefault) : kAcrossDefault;
    }

    static bool ScoutView() {
        const auto* rig = engine::Object::FindObjectOfType<CameraController>();
        return rig && rig->FreeLook();
    }

    static const RaisedLevel* Level() {
        const std::string room = maps::kRoomMaps[static_cast<size_t>(scenes::StartLevel())];
        for (const RaisedLevel& l : kRaised)
            if (room == l.room) return &l;
        return nullptr;
    }
    engine::Vector3 way_; // from where the bot was sent to its point, flat
    bool sent_ = false;
    float next_ = 0.0f;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<engine::FlagDef> flags = scenes::CommandLineFlags();
    flags.push_back({"across", "DEG", "the scout view looks this far across the bot's way", -180, 180, kAcrossDefault});
    engine::AppOptions options;
    std::string error;
    switch (engine::AppOptions::Parse(argc, argv, flags, options, error)) {
    case engine::ParseStatus::Help: std::fputs(engine::AppOptions::Help(flags).c_str(), stdout); return 0;
    case engine::ParseStatus::Bad: std::fprintf(stderr, "stair_shots: %s\n", error.c_str()); return 2;
    case engine::ParseStatus::Run: break;
    }
    engine::App app(std::move(options));
    return app.Run([] {
        scenes::RegisterAll();
        engine::Object* walker = engine::Object::Create("StairWalker");
        walker->AddComponent<StairWalker>();
        engine::Object::DontDestroyOnLoad(walker);
    });
}
