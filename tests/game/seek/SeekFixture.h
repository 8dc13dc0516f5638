#pragma once
// Small hand-built worlds for the seekers: a room of boxes, the game's own bots (its bot
// template), a player with a capsule and a body, and access to the controller's round state.

#include "BotSeekController.h"

#include "Assets/Characters/CharacterFactory.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/testing/Harness.h"

#include <string>
#include <vector>

// The controller's private round state, for tests.
struct BotSeekAccess {
    using SeekBot = BotSeekController::SeekBot;
    static BotSeekController::State State(const BotSeekController& c) { return c.state; }
    static float& GraceLeft(BotSeekController& c) { return c.graceLeft; }
    static float& TimeLeft(BotSeekController& c) { return c.timeLeft; }
    static std::vector<SeekBot>& Bots(BotSeekController& c) { return c.bots; }
    static std::vector<engine::Vector3>& Points(BotSeekController& c) { return c.searchPoints; }
    static std::vector<float>& CheckedAt(BotSeekController& c) { return c.checkedAt; }
    static std::vector<bool>& Claimed(BotSeekController& c) { return c.claimed; }
    static float FloorY(const BotSeekController& c) { return c.floorY; }
    static engine::Bounds& PlayerBoundsOfFrame(BotSeekController& c) { return c.playerBounds; }
    // Point lists as the round start leaves them.
    static void SetPoints(BotSeekController& c, std::vector<engine::Vector3> points) {
        c.searchPoints = std::move(points);
        c.checkedAt.assign(c.searchPoints.size(), -9999.0f);
        c.claimed.assign(c.searchPoints.size(), false);
    }
    static int PickSearchIndex(BotSeekController& c, SeekBot& b) { return c.PickSearchIndex(b); }
    static engine::Vector3 SeparationFrom(const BotSeekController& c, const SeekBot& b) { return c.SeparationFrom(b); }
    static void StepBot(BotSeekController& c, SeekBot& b, float dt) { c.StepBot(b, dt); }
    static void EscapeIdle(BotSeekController& c, SeekBot& b) { c.EscapeIdle(b); }
    static void ReviveGranted(BotSeekController& c) { c.ReviveGranted(); }

    // Detection and the catch.
    static void SetState(BotSeekController& c, BotSeekController::State s) { c.state = s; }
    static void SetHeat(BotSeekController& c, float heat) { c._searchHeat = heat; }
    static engine::Color& PlayerAvgColor(BotSeekController& c) { return c.playerAvgColor; }
    static void TakePlayerBounds(BotSeekController& c) { c.playerBounds = c.PlayerBounds(); }
    static engine::Vector3 Eye(const SeekBot& b) { return BotSeekController::Eye(b); }
    static float ComputeCamo01(BotSeekController& c, const engine::Vector3& eye) { return c.ComputeCamo01(eye); }
    static bool CanSee(BotSeekController& c, SeekBot& b, float dt) { return c.CanSee(b, dt); }
    static engine::Transform* NearestVisibleHiderBot(BotSeekController& c, const SeekBot& b) {
        return c.NearestVisibleHiderBot(b);
    }
    static engine::Transform* NearestSniffTarget(BotSeekController& c, SeekBot& b, float dt, bool& isPlayer) {
        return c.NearestSniffTarget(b, dt, isPlayer);
    }
    static void Detect(BotSeekController& c, SeekBot& b, float dt) { c.Detect(b, dt); }
    static bool Spotting(const BotSeekController& c) { return c._spotting; }
    static void BeginSpot(BotSeekController& c, SeekBot& b) { c.BeginSpot(b); }
    static void FireAtTarget(BotSeekController& c, SeekBot& b, engine::Transform* t, bool isPlayer) {
        c.FireAtTarget(b, t, isPlayer);
    }
    static void OnImpact(BotSeekController& c, engine::Transform* shooter, engine::Transform* target, bool isPlayer,
                         engine::Object* hit) {
        c.OnImpact(shooter, target, isPlayer, hit);
    }
    static void SetBulletPrefab(BotSeekController& c, engine::Object* prefab) { c.bulletPrefab = prefab; }
    static std::vector<engine::Handle<engine::Transform>>& Targets(BotSeekController& c) { return c.targets; }

    // Chase, investigation and back-up.
    static void OnTargetDetected(BotSeekController& c, SeekBot& b, engine::Transform* t, float dt) {
        c.OnTargetDetected(b, t, dt);
    }
    static void OnTargetLost(BotSeekController& c, SeekBot& b, float dt) { c.OnTargetLost(b, dt); }
    static engine::Vector3 PredictLostPoint(const BotSeekController& c, const SeekBot& b) { return c.PredictLostPoint(b); }
    static void BeginInvestigate(BotSeekController& c, SeekBot& b, const engine::Vector3& p) { c.BeginInvestigate(b, p); }
    static void CallForBackup(BotSeekController& c, const SeekBot& b, const engine::Vector3& p) { c.CallForBackup(b, p); }
    static void SetMode(BotSeekController& c, SeekBot& b, BotSeekController::Mode m) { c.SetMode(b, m); }
};

namespace seektest {

// A box with a collider and a renderer, `size` wide, standing on y = `baseY` at (x, z).
inline engine::Object* MakeBox(const std::string& name, engine::Transform* parent, const engine::Vector3& size,
                               float x, float z, float baseY = 0.0f, bool collider = true) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->transform()->SetPosition({x, baseY + size.y * 0.5f, z});
    o->transform()->SetLocalScale(size);
    o->AddComponent<engine::MeshFilter>(engine::Primitives::GetMesh(engine::PrimitiveType::Cube));
    o->AddComponent<engine::MeshRenderer>();
    if (collider) o->AddComponent<engine::BoxCollider>();
    return o;
}

// A room root with a floor slab whose top is y = 0, `w` by `d` centred on the origin.
inline engine::Object* MakeRoom(const std::string& name = "Room", float w = 100.0f, float d = 100.0f) {
    engine::Object* room = engine::Object::Create(name);
    MakeBox("Floor", room->transform(), {w, 2.0f, d}, 0.0f, 0.0f, -2.0f);
    return room;
}

inline std::shared_ptr<const engine::AnimatorController> ContractController() {
    engine::AnimatorControllerDef def;
    def.parameters = {{"Speed", engine::AnimatorParameterType::Float, 0.0f},
                      {"Pose", engine::AnimatorParameterType::Int, 0.0f}};
    return engine::AnimatorController::Create(def);
}

// A bot as the game spawns one: an instance of the game's bot template standing on `feet` (its
// pivot at the hips, 7 above the soles).
inline engine::Object* MakeBot(const std::string& name, const engine::Vector3& feet) {
    engine::Object* botTemplate = CharacterFactory::CreateBotTemplate();
    engine::Object* o = engine::Object::Instantiate(botTemplate, feet + engine::Vector3(0.0f, 7.0f, 0.0f),
                                                    engine::Quaternion::identity);
    o->SetName(name);
    o->SetActive(true);
    engine::Object::Destroy(botTemplate);
    return o;
}

// A bare character: a controller and an animator, no rig and no renderer (the cases where a
// character has nothing to ragdoll or to look at).
inline engine::Object* MakeBareCharacter(const std::string& name, const engine::Vector3& feet) {
    engine::Object* o = engine::Object::Create(name);
    o->transform()->SetPosition(feet + engine::Vector3(0.0f, 7.0f, 0.0f));
    auto* cc = o->AddComponent<engine::CharacterController>();
    cc->SetHeight(14.0f);
    cc->SetRadius(2.0f);
    o->AddComponent<engine::Animator>(ContractController());
    return o;
}

// The player: pivot at the hips 7 above the soles, 14 tall, with a visible body box.
inline engine::Object* MakePlayer(const engine::Vector3& feet) {
    engine::Object* p = engine::Object::Create("Player");
    p->transform()->SetPosition(feet + engine::Vector3(0.0f, 7.0f, 0.0f));
    auto* cc = p->AddComponent<engine::CharacterController>();
    cc->SetHeight(14.0f);
    cc->SetRadius(2.0f);
    p->AddComponent<engine::Animator>(ContractController());
    engine::Object* body = engine::Object::Create("Body", p->transform());
    body->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    body->transform()->SetLocalScale({4.0f, 14.0f, 4.0f});
    body->AddComponent<engine::MeshFilter>(engine::Primitives::GetMesh(engine::PrimitiveType::Cube));
    body->AddComponent<engine::MeshRenderer>();
    return p;
}

inline std::vector<std::string> Names(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back("Bot" + std::to_string(i));
    return names;
}

// Bots "Bot1".."BotN" standing on the floor in a row along x from (x0, z).
inline void MakeBots(int n, float x0 = -20.0f, float z = -35.0f, float spacing = 10.0f) {
    for (int i = 0; i < n; ++i) MakeBot("Bot" + std::to_string(i + 1), {x0 + spacing * i, 0.0f, z});
}

// A seeker controller at the origin, started (its scene start has run).
inline BotSeekController* MakeController(engine::testkit::Harness& h) {
    auto* c = engine::Object::Create("BotSeekController")->AddComponent<BotSeekController>();
    h.Step(1);
    return c;
}

// Moves a character with its controller off, so the capsule does not push it.
inline void Place(engine::Object* o, const engine::Vector3& pos) {
    auto* cc = o->GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    o->transform()->SetPosition(pos);
    if (cc) cc->SetEnabled(true);
}

// A seek-mode round on a floor `floorSize` across centred on the origin, the bots standing on
// `botFeet`; Start replaces the round's points by the test's own and ends the grace.
struct Round {
    engine::testkit::Harness h;
    engine::Object* room = nullptr;
    engine::Object* player = nullptr;
    BotSeekController* c = nullptr;

    explicit Round(std::vector<engine::Vector3> botFeet, float floorSize = 100.0f) {
        room = MakeRoom("Room", floorSize, floorSize);
        player = MakePlayer({45.0f, 0.0f, 45.0f});
        for (size_t i = 0; i < botFeet.size(); ++i) MakeBot("Bot" + std::to_string(i + 1), botFeet[i]);
        c = MakeController(h);
        c->SetBots(Names(static_cast<int>(botFeet.size())));
        c->chasePlayer = false;
    }
    void Start(std::vector<engine::Vector3> points) {
        c->StartSeeking();
        BotSeekAccess::GraceLeft(*c) = 0.0f;
        BotSeekAccess::SetPoints(*c, std::move(points));
        h.Step(1);
    }
    BotSeekController::SeekBot& bot(size_t i = 0) { return BotSeekAccess::Bots(*c)[i]; }
    std::vector<float>& checkedAt() { return BotSeekAccess::CheckedAt(*c); }
    std::vector<bool>& claimed() { return BotSeekAccess::Claimed(*c); }
};

} // namespace seektest
