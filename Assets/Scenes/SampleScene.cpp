/*
 * Builds the game scene in two stages: first the plain objects, then the Wire calls that attach
 * each area's behaviour to them. The rooms are loaded before anything else because the first one
 * supplies the player's spawn and the home camera shot. Those two poses then place the camera,
 * both players and the decoration. If no room loads, fixed poses stand in and the remaining steps
 * still run.
 */
#include "Scenes.h"
#include "Wiring.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Maps/MapLoader.h"

#include "engine/app/CreatePrimitive.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

#include <vector>

namespace scenes {

using engine::Object;
using engine::Quaternion;
using engine::Vector3;

namespace {

// World units/s², the fall of every character controller: ragdolls fall as fast.
constexpr float kWorldGravity = 70.0f;

// Rooms in level order; only the first is shown at start.
std::vector<maps::LoadedRoom> LoadRooms() {
    std::vector<maps::LoadedRoom> rooms;
    for (const char* name : maps::kRoomMaps) {
        maps::LoadedRoom room = maps::LoadRoom(name);
        // A room that fails to load is skipped without leaving a gap, so later rooms move up one
        // index in the result.
        if (!room.root) continue;
        // Must run before the push_back: the list is empty only for the first room that loads, so
        // that one is active and the rest are hidden.
        room.root->SetActive(rooms.empty());
        rooms.push_back(std::move(room));
    }
    return rooms;
}

void AddSun() {
    Object* sun = Object::Create("Directional Light");
    sun->transform()->SetRotation(Quaternion::Euler(52.f, -35.f, 0.f));
    auto* light = sun->AddComponent<engine::Light>();
    light->color = engine::Color(1.f, 0.96f, 0.9f, 1.f);
    light->intensity = 1.05f;
    light->shadowStrength = 0.55f;
    // Ambient light is a static render setting rather than part of the Light component, so it does
    // not depend on the sun object.
    engine::RenderSettings::SetAmbientLight(engine::Color(0.55f, 0.56f, 0.62f, 1.f));
}

void AddMainCamera(const maps::PoseDef& homeShot) {
    Object* cam = Object::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPositionAndRotation(homeShot.position, Quaternion::Euler(homeShot.euler));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 50.f;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 600.f;
}

// A few toy props around the home spot: a round stage under the player and balloons.
void AddHomeDecoration(const maps::PoseDef& spawn) {
    Object* home = Object::Create("ObjectHome");
    // The spawn position lies 7 units above the floor the props stand on. With the fallback spawn
    // at y = 7 the feet are at y = 0, and the stage's centre comes out at y = 0.4.
    const Vector3 feet = spawn.position - Vector3(0.f, 7.f, 0.f);
    struct Prop {
        const char* name;
        engine::PrimitiveType type;
        Vector3 offset, scale;
        engine::Color color;
    };
    const Prop props[] = {
        {"HomeStage", engine::PrimitiveType::Cylinder, {0.f, 0.4f, 0.f}, {11.f, 0.2f, 11.f}, {1.f, 0.83f, 0.35f, 1.f}},
        {"HomeStageRim", engine::PrimitiveType::Cylinder, {0.f, 0.3f, 0.f}, {12.5f, 0.15f, 12.5f}, {1.f, 1.f, 1.f, 1.f}},
        {"HomeBalloonRed", engine::PrimitiveType::Sphere, {-8.f, 15.f, -4.f}, {3.2f, 3.8f, 3.2f}, {0.95f, 0.3f, 0.35f, 1.f}},
        {"HomeBalloonBlue", engine::PrimitiveType::Sphere, {-10.f, 12.5f, -6.f}, {3.f, 3.6f, 3.f}, {0.35f, 0.6f, 1.f, 1.f}},
        {"HomeBalloonYellow", engine::PrimitiveType::Sphere, {8.5f, 14.f, -3.f}, {3.1f, 3.7f, 3.1f}, {1.f, 0.85f, 0.3f, 1.f}},
        {"HomeStringRed", engine::PrimitiveType::Cylinder, {-8.f, 6.5f, -4.f}, {0.08f, 6.5f, 0.08f}, {1.f, 1.f, 1.f, 1.f}},
        {"HomeStringBlue", engine::PrimitiveType::Cylinder, {-10.f, 5.2f, -6.f}, {0.08f, 5.2f, 0.08f}, {1.f, 1.f, 1.f, 1.f}},
        {"HomeStringYellow", engine::PrimitiveType::Cylinder, {8.5f, 6.f, -3.f}, {0.08f, 6.f, 0.08f}, {1.f, 1.f, 1.f, 1.f}},
    };
    // Only the yaw is taken, so the props turn with the player but stay upright. With a yaw of 180
    // the red balloon's offset (-8, 15, -4) becomes (8, 15, 4).
    const Quaternion facing = Quaternion::Euler(0.f, spawn.euler.y, 0.f);
    for (const Prop& p : props) {
        Object* o = engine::CreatePrimitive(p.type);
        o->SetName(p.name);
        o->transform()->SetParent(home->transform(), false);
        // This is a world position, already turned and moved to the feet, so the parent adds
        // nothing to it.
        o->transform()->SetPosition(feet + facing * p.offset);
        o->transform()->SetLocalScale(p.scale);
        // Decoration never gets in a round's way: it is hidden while one runs, and it blocks nothing.
        if (auto* collider = o->GetComponent<engine::Collider>()) Object::Destroy(collider);
        o->GetComponent<engine::MeshRenderer>()->material()->SetColor("_BaseColor", p.color);
    }
}

void AddPlayers(const maps::PoseDef& spawn) {
    const Quaternion rot = Quaternion::Euler(spawn.euler);
    Object* player = CharacterFactory::CreatePlayer();
    player->transform()->SetPositionAndRotation(spawn.position, rot);
    Object* player2 = CharacterFactory::CreatePlayer2();
    player2->transform()->SetPositionAndRotation(spawn.position, rot);
    // Both characters are placed at the same pose, so the second starts inactive; otherwise the
    // two would stand inside each other.
    player2->SetActive(false);
}

} // namespace

void BuildSampleScene(engine::Scene& scene) {
    std::vector<maps::LoadedRoom> rooms = LoadRooms();
    maps::PoseDef spawn, homeShot;
    if (!rooms.empty()) {
        spawn = rooms.front().def.spawn;
        homeShot = rooms.front().def.homeView;
    } else {
        engine::Log::Error("[Scene] no room could be loaded; the game scene is empty");
        // The height of 7 matches the amount AddHomeDecoration subtracts, which puts the stage at
        // the world origin.
        spawn.position = {0.f, 7.f, 0.f};
        homeShot.position = {0.f, 14.f, -30.f};
    }
    // kWorldGravity is a positive magnitude, so the minus sign is what makes it pull down along y.
    engine::Physics::SetGravity({0.f, -kWorldGravity, 0.f});
    AddSun();
    AddMainCamera(homeShot);
    AddPlayers(spawn);
    Object::Create("Characters");
    AddHomeDecoration(spawn);
    Object* ui = Object::Create("UI");
    Object::Create("InGameHideCanvas", ui->transform());

    // Areas bind their components once the scene's objects exist (calls below this line).
    WireRoundControl(scene);
    WirePlayerAndCamera(scene);
    WireBots(scene);
    WireSeekers(scene);
    WireHiders(scene);
    WirePaint(scene);
    WireHome(scene);
    WireClimb(scene);
    WireGun(scene);
    WireEyedrop(scene);
}

} // namespace scenes
