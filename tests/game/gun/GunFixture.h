#pragma once
// The water gun in the first room with the game's own player: round control, the camera rig,
// the hider controller, the gun holder (the scene's offsets) and the gun, started. Access to the
// gun's private aim and muzzle steps. Bots come from the seekers' fixture (seektest::MakeBot).

#include "BotHideController.h"
#include "CameraController.h"
#include "GameModeManager.h"
#include "GunHolder.h"
#include "Mode1FirstPersonGun.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Characters/WaterGunModel.h"
#include "Assets/Maps/MapLoader.h"

#include "tests/game/seek/SeekFixture.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/PointerEventData.h"

#include <string>

struct GunAccess {
    using AimHit = Mode1FirstPersonGun::AimHit;
    static AimHit AimRay(Mode1FirstPersonGun& g, const engine::Vector3& origin, const engine::Vector3& dir) {
        return g.AimRay(origin, dir);
    }
    static AimHit BarrelAimPoint(Mode1FirstPersonGun& g) { return g.BarrelAimPoint(); }
    static engine::Vector3 ShotDirection(const Mode1FirstPersonGun& g) { return g.ShotDirection(); }
    static void SpawnBullet(Mode1FirstPersonGun& g, const engine::Vector3& o, const engine::Vector3& d) {
        g.SpawnBullet(o, d);
    }
    static engine::Vector3 BarrelTip(const Mode1FirstPersonGun& g, engine::Transform* gun) { return g.BarrelTip(gun); }
};

namespace guntest {

// Feet of a character placed on the floor; the pivot is 7 above.
inline void Place(engine::Object* o, const engine::Vector3& feet, float yaw) {
    auto* cc = o->GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    o->transform()->SetPositionAndRotation(feet + engine::Vector3(0.0f, 7.0f, 0.0f),
                                           engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    if (cc) cc->SetEnabled(true);
}

inline engine::PointerEventData Drag(float dx, float dy) {
    engine::PointerEventData e;
    e.delta = {dx, dy};
    return e;
}

struct GunWorldDef {
    // Where the player stands (feet) and faces; round control puts it back here at every round.
    engine::Vector3 feet{20.0f, 0.0f, 10.0f};
    float yaw = 90.0f;
    bool holder = true;
    bool hider = true;
};

struct GunWorld {
    engine::testkit::Harness h;
    engine::Object* room = nullptr;
    engine::Object* player = nullptr;
    engine::Camera* camera = nullptr;
    CameraController* cam = nullptr;
    BotHideController* hide = nullptr;
    GameModeManager* gmm = nullptr;
    GunHolder* holder = nullptr;
    Mode1FirstPersonGun* gun = nullptr;

    explicit GunWorld(GunWorldDef def = {}) {
        room = maps::LoadRoom("Room").root;
        engine::Object* ui = engine::Object::Create("UI");
        engine::Object::Create("InGameHideCanvas", ui->transform());
        player = CharacterFactory::CreatePlayer();
        Place(player, def.feet, def.yaw);
        engine::Object* camGo = engine::Object::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camera = camGo->AddComponent<engine::Camera>();
        cam = camGo->AddComponent<CameraController>();
        if (def.hider) hide = engine::Object::Create("BotHideController")->AddComponent<BotHideController>();
        gmm = engine::Object::Create("GameMode")->AddComponent<GameModeManager>();
        if (def.holder) {
            holder = engine::Object::Create("GunHolder")->AddComponent<GunHolder>();
            holder->localPosition = WaterGunModel::kLocalPosition;
            holder->localEuler = WaterGunModel::kLocalEuler;
            holder->localScale = WaterGunModel::kLocalScale;
        }
        gun = engine::Object::Create("Mode1FirstPersonGun")->AddComponent<Mode1FirstPersonGun>();
        h.Step(1);
    }

    // A seek round, one frame in: gun mode is on and the gun shows in the hand.
    void StartSeekRound() {
        gmm->StartMode1();
        h.Step(1);
    }
    engine::Transform* Gun() const { return player->transform()->FindDeep(WaterGunModel::kObjectName); }
    engine::Transform* Muzzle() const { return Gun()->Find("MuzzlePoint"); }
};

} // namespace guntest
