// Seeker guns, shots and the catch, with the game's own player, bot template and bullet
// template: the gun copies, eye shots, the fire interval, the bullets' look, the spot sequence
// with the clock frozen, the catch shown without result popups, ignored late impacts and the stop.

#include "SeekFixture.h"

#include "Bullet.h"
#include "CameraController.h"
#include "GameModeManager.h"
#include "GunHolder.h"
#include "Ragdoll.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Characters/WaterGunModel.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Transform;
using engine::Vector3;
using State = BotSeekController::State;

// The player 16 ahead of Bot1 on a floor, round control and the camera rig, the seekers started
// and searching.
struct CatchWorld {
    // As a member the harness is ready before the constructor body creates the first object. The
    // raw pointers below own nothing.
    engine::testkit::Harness h;
    Object* room = nullptr;
    Object* player = nullptr;
    Object* bot = nullptr;
    GameModeManager* gmm = nullptr;
    CameraController* cam = nullptr;
    BotSeekController* c = nullptr;

    // Builds the world in the order the controller needs it: player, bot, gun holder, round
    // control and camera all exist before StartSeeking. Without `playerGun` the player's gun model
    // is destroyed first, which leaves the seekers nothing to copy.
    explicit CatchWorld(bool playerGun = true, float playerZ = 16.0f) {
        room = seektest::MakeRoom("Room", 200.0f, 200.0f);
        player = CharacterFactory::CreatePlayer();
        if (!playerGun) Object::Destroy(player->transform()->FindDeep(WaterGunModel::kObjectName)->object());
        Place(player, {0.0f, 0.0f, playerZ});
        Object* tmpl = CharacterFactory::CreateBotTemplate();
        bot = Object::Instantiate(tmpl);
        bot->SetName("Bot1");
        Place(bot, {0.0f, 0.0f, 0.0f});
        // The scene's gun holder carries the player gun's pose in the hand, which the copies take.
        auto* holder = Object::Create("GunHolder")->AddComponent<GunHolder>();
        holder->localPosition = WaterGunModel::kLocalPosition;
        holder->localEuler = WaterGunModel::kLocalEuler;
        holder->localScale = WaterGunModel::kLocalScale;
        gmm = Object::Create("GameMode")->AddComponent<GameModeManager>();
        Object* camGo = Object::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->AddComponent<engine::Camera>();
        cam = camGo->AddComponent<CameraController>();
        c = seektest::MakeController(h);
        c->SetBots({"Bot1"});
        // With no grace time the one step at the end is enough to reach Searching, the state the
        // tests begin from.
        c->graceTime = 0.0f;
        c->StartSeeking();
        h.Step(1);
    }
    // Takes the position of the feet and sets the pivot 7 above it, so {0, 0, 16} becomes (0, 7,
    // 16). The character controller is off only while the position is written, and it is on
    // afterwards even if it was off before.
    static void Place(Object* o, const Vector3& feet) {
        auto* cc = o->GetComponent<engine::CharacterController>();
        if (cc) cc->SetEnabled(false);
        o->transform()->SetPosition(feet + Vector3(0.0f, 7.0f, 0.0f));
        if (cc) cc->SetEnabled(true);
    }
    // Looks the bot up on each call, so no test holds on to an entry across a stop and a new
    // start. There must be at least one bot.
    BotSeekAccess::SeekBot& seeker() { return BotSeekAccess::Bots(*c)[0]; }
    State state() const { return BotSeekAccess::State(*c); }
    // Steps until the catch or `seconds`; the seconds it took (-1: no catch).
    float StepToCatch(float seconds) {
        // Adding a half rounds to the nearest frame. At 60 frames a second 0.5 s gives 30, even if
        // the division comes out a hair below.
        const int frames = static_cast<int>(seconds / h.dt() + 0.5f);
        for (int i = 1; i <= frames; ++i) {
            h.Step(1);
            if (state() == State::Over) return static_cast<float>(i) * h.dt();
        }
        return -1.0f;
    }
    // Counts only bullets named "BotBullet"; each comparison adds 0 or 1.
    static int Bullets() {
        int n = 0;
        for (Bullet* b : Object::FindObjectsOfType<Bullet>())
            n += b->object()->name() == "BotBullet";
        return n;
    }
};

TEST(SeekGuns, EachSeekerHoldsOneCopyOfThePlayersGunInItsHand) {
    CatchWorld w;
    ASSERT_EQ(w.state(), State::Searching);
    Transform* hand = w.bot->transform()->FindDeep("mixamorig:RightHand");
    ASSERT_NE(hand, nullptr);
    const Transform* model = w.player->transform()->FindDeep(WaterGunModel::kObjectName);
    Transform* gun = w.seeker().gunTf.get();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->parent(), hand);
    EXPECT_EQ(gun->object()->name(), "BotGun");
    EXPECT_TRUE(gun->object()->activeSelf());
    // Position, scale and rotation are compared in the space of the hand, so a seeker holds its
    // gun just as the player does.
    EXPECT_LT(Vector3::Distance(gun->localPosition(), model->localPosition()), 1e-4f);
    EXPECT_LT(Vector3::Distance(gun->localScale(), model->localScale()), 1e-4f);
    EXPECT_LT(engine::Quaternion::Angle(gun->localRotation(), model->localRotation()), 0.01f);

    w.c->StopMode();
    w.c->StartSeeking();
    int copies = 0;
    // Counts the hand's direct children by name. A copy added on each start would make this 2.
    for (int i = 0; i < hand->childCount(); ++i) copies += hand->GetChild(i)->object()->name() == "BotGun";
    EXPECT_EQ(copies, 1) << "a new round reuses the copy";
}

TEST(SeekGuns, WithoutAGunTheBotsShootFromTheirEyes) {
    CatchWorld w(false);
    EXPECT_FALSE(w.seeker().gunTf);
    Object* hider = seektest::MakeBot("Hider", {0.0f, 0.0f, -30.0f});
    BotSeekAccess::FireAtTarget(*w.c, w.seeker(), hider->transform(), false);
    std::vector<Bullet*> shots = Object::FindObjectsOfType<Bullet>();
    ASSERT_EQ(shots.size(), 1u);
    // No frame has run since the shot, so the bullet is still where it was created.
    EXPECT_LT(Vector3::Distance(shots[0]->transform()->position(), BotSeekAccess::Eye(w.seeker())), 1e-4f);
}

TEST(SeekShots, OneBulletPerFireInterval) {
    CatchWorld w;
    // Far enough that no bullet arrives within the test.
    Object* hider = seektest::MakeBot("Hider", {0.0f, 0.0f, -190.0f});
    BotSeekAccess::FireAtTarget(*w.c, w.seeker(), hider->transform(), false);
    BotSeekAccess::FireAtTarget(*w.c, w.seeker(), hider->transform(), false);
    EXPECT_EQ(CatchWorld::Bullets(), 1);
    // Shots take effect only through the bot's own timer. After 0.68 s one must still be refused
    // and after 0.72 s one must go off, so the interval lies between the two. The first bullet
    // needs about 1.2 s for 190 units at a speed of 160, so it is still in flight when the bullets
    // are counted.
    w.h.StepSeconds(0.68f);
    BotSeekAccess::FireAtTarget(*w.c, w.seeker(), hider->transform(), false);
    EXPECT_EQ(CatchWorld::Bullets(), 1) << "still cooling down";
    w.h.StepSeconds(0.04f);
    BotSeekAccess::FireAtTarget(*w.c, w.seeker(), hider->transform(), false);
    EXPECT_EQ(CatchWorld::Bullets(), 2);
}

TEST(SeekShots, BulletLooks) {
    CatchWorld w;
    Object* hider = seektest::MakeBot("Hider", {60.0f, 0.0f, 60.0f});
    // Clears the cooldown, fires and returns the bullet that has not aged yet, or null. No step
    // runs between the shots, so an earlier bullet would have a life of 0 as well; that is why
    // each one is destroyed before the next shot.
    const auto shoot = [&] {
        w.seeker().fireTimer = 0.0f;
        BotSeekAccess::FireAtTarget(*w.c, w.seeker(), hider->transform(), false);
        Bullet* newest = nullptr;
        for (Bullet* b : Object::FindObjectsOfType<Bullet>())
            if (b->life == 0.0f) newest = b;
        return newest;
    };

    // The game's template: its zero values take the seekers' tunables, and it gets a tracer.
    Bullet* fromTemplate = shoot();
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_FLOAT_EQ(fromTemplate->radius, 0.6f);
    EXPECT_FLOAT_EQ(fromTemplate->speed, 160.0f);
    EXPECT_FLOAT_EQ(fromTemplate->maxLife, 3.0f);
    EXPECT_NE(fromTemplate->object()->GetComponent<engine::TrailRenderer>(), nullptr);
    Object::Destroy(fromTemplate->object());

    Object* small = Object::CreateTemplate("SmallBullet");
    // A radius that is not zero belongs to the template and stays: 0.3 here, where the zero of the
    // game's template became 0.6.
    small->AddComponent<Bullet>()->radius = 0.3f;
    BotSeekAccess::SetBulletPrefab(*w.c, small);
    Bullet* kept = shoot();
    EXPECT_FLOAT_EQ(kept->radius, 0.3f);
    Object::Destroy(kept->object());

    // With no template at all the seekers have to build a bullet themselves, with the same radius
    // and a tracer 1.2 times as wide as that radius.
    BotSeekAccess::SetBulletPrefab(*w.c, nullptr);
    Bullet* fallback = shoot();
    ASSERT_NE(fallback, nullptr);
    EXPECT_FLOAT_EQ(fallback->radius, 0.6f);
    auto* trail = fallback->object()->GetComponent<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_NEAR(trail->startWidth, 0.72f, 1e-5f);
    EXPECT_FLOAT_EQ(trail->time, 0.25f);
    EXPECT_FLOAT_EQ(trail->endColor.a, 0.0f);
    const auto& m = fallback->object()->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    const engine::Color e = m->GetColor("_EmissionColor");
    // The four numbers are (1, 0.55, 0.15, 1) times 2.2, so alpha is scaled along with the colour.
    EXPECT_NEAR(e.r, 2.2f, 1e-5f);
    EXPECT_NEAR(e.g, 1.21f, 1e-5f);
    EXPECT_NEAR(e.b, 0.33f, 1e-5f);
    EXPECT_NEAR(e.a, 2.2f, 1e-5f);
}

TEST(SeekCatch, SpotShotAtThreeSecondsHitCaughtAtOnceWithTheClockFrozen) {
    CatchWorld w;
    // Kept for an exact comparison later: not even one frame may be taken off the clock during the
    // sequence.
    const float clock = BotSeekAccess::TimeLeft(*w.c);
    BotSeekAccess::BeginSpot(*w.c, w.seeker());
    EXPECT_TRUE(w.h.LogContains("[BotSeek] Player SPOTTED by Bot1 — shot in 3s"));
    EXPECT_TRUE(w.gmm->PlayerFrozen());
    EXPECT_TRUE(w.cam->IsSpotView());
    EXPECT_FALSE(Object::FindIncludingInactive("SeekStatusCanvas")->activeSelf());

    // Stops just short of the shot at 3 s, so there must be no bullet yet.
    w.h.StepSeconds(2.98f);
    EXPECT_EQ(CatchWorld::Bullets(), 0);
    EXPECT_EQ(BotSeekAccess::TimeLeft(*w.c), clock) << "the round clock stands during the sequence";
    // The bullet covers 16 units at 160 a second, about 0.1 s, which puts the catch near 3.1 s.
    // With no catch StepToCatch gives -1, the sum is 1.98 and the next check fails.
    const float caughtAt = 2.98f + w.StepToCatch(0.5f);
    EXPECT_GT(caughtAt, 3.0f);
    EXPECT_LT(caughtAt, 3.2f) << "caught when the shot hits, about 0.1 s after it left";
    EXPECT_TRUE(w.h.LogContains("[BotSeek] Player was FOUND by Bot1!"));

    // Without result popups the catch shows on the status canvas, and the player lies ragdolled.
    EXPECT_TRUE(Object::FindIncludingInactive("SeekStatusCanvas")->activeSelf());
    EXPECT_EQ(Object::FindIncludingInactive("SeekResult")->GetComponent<engine::Text>()->text,
              "SPOTTED!\nFound by Bot1.");
    auto* ragdoll = w.player->GetComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->IsRagdolling());
    EXPECT_TRUE(w.gmm->PlayerFrozen()) << "the freeze lasts until the revive or the stop";

    // The stop has to undo the whole catch: the freeze, the spot view and the ragdoll component.
    w.c->StopMode();
    EXPECT_FALSE(w.gmm->PlayerFrozen());
    EXPECT_FALSE(w.cam->IsSpotView());
    EXPECT_EQ(w.player->GetComponent<Ragdoll>(), nullptr);
}

TEST(SeekCatch, AMissIsCaughtOneAndAHalfSecondsAfterTheShot) {
    struct Row {
        float delay, caughtAt;
    };
    // The catch comes 1.5 s after the shot whatever the delay before it: 3 + 1.5 = 4.5 and 0 + 1.5
    // = 1.5. Each row gets a world of its own, since a catch ends the round.
    for (const Row r : {Row{3.0f, 4.5f}, Row{0.0f, 1.5f}}) {
        CatchWorld w;
        // A wall takes the shot.
        seektest::MakeBox("Walls_Mid", w.room->transform(), {40.0f, 40.0f, 1.0f}, 0.0f, 10.0f);
        // Set before BeginSpot, so that the sequence starts with the row's delay. The wall stands
        // at z = 10, between the bot at 0 and the player at 16.
        w.c->spotShootDelay = r.delay;
        BotSeekAccess::BeginSpot(*w.c, w.seeker());
        const float caughtAt = w.StepToCatch(6.0f);
        // The tolerance is a little more than one frame of 1/60 s.
        EXPECT_NEAR(caughtAt, r.caughtAt, 0.02f) << "delay " << r.delay;
    }
}

TEST(SeekCatch, ImpactsAfterTheCatchOrTheStopAreIgnored) {
    CatchWorld w;
    Object* hider = seektest::MakeBot("Hider", {60.0f, 0.0f, 60.0f});
    w.c->SetTargets({hider->transform()});
    Transform* shooter = w.bot->transform();

    w.c->StopMode();
    // The round is stopped, so this hit must leave no trace. The target count after the restart
    // and the log check at the end would both show it.
    BotSeekAccess::OnImpact(*w.c, shooter, hider->transform(), false, hider);
    w.c->StartSeeking();
    w.h.Step(1);
    // The shot was meant for the player, as the `true` says, but struck the hider. It counts
    // neither as a catch nor as a find.
    BotSeekAccess::OnImpact(*w.c, shooter, hider->transform(), true, hider);
    EXPECT_EQ(w.state(), State::Searching) << "a hider hit by a shot at the player is a miss";
    EXPECT_EQ(BotSeekAccess::Targets(*w.c).size(), 1u);

    // The same kind of shot, now striking the player, ends the round. The hit on the hider after
    // it comes too late to count.
    BotSeekAccess::OnImpact(*w.c, shooter, nullptr, true, w.player);
    ASSERT_EQ(w.state(), State::Over);
    BotSeekAccess::OnImpact(*w.c, shooter, hider->transform(), false, hider);
    EXPECT_EQ(BotSeekAccess::Targets(*w.c).size(), 1u) << "after the catch";
    // Covers all the impacts on the hider in this test, before, during and after the round.
    EXPECT_FALSE(w.h.LogContains("found Hider"));
}

TEST(SeekCatch, AShotHiderIsFoundAndItsFinderLetsItsPointGo) {
    CatchWorld w;
    Object* hider = seektest::MakeBareCharacter("Hider", {60.0f, 0.0f, 60.0f});
    w.c->SetTargets({hider->transform()});
    BotSeekAccess::SetPoints(*w.c, {{30.0f, 0.0f, 30.0f}});
    // Set by hand as if the bot were on its way to the only point: it holds index 0, and the claim
    // list marks that point as taken.
    w.seeker().targetIdx = 0;
    BotSeekAccess::Claimed(*w.c)[0] = true;

    BotSeekAccess::OnImpact(*w.c, w.bot->transform(), hider->transform(), false, hider);
    EXPECT_TRUE(w.h.LogContains("[BotSeek] Bot1 found Hider."));
    EXPECT_TRUE(BotSeekAccess::Targets(*w.c).empty());
    EXPECT_FALSE(hider->activeSelf()) << "a hider without a rig is switched off";
    // -1 stands for no point. Index and claim must be cleared together, or a point would stay
    // taken with no bot walking to it.
    EXPECT_EQ(w.seeker().targetIdx, -1);
    EXPECT_FALSE(BotSeekAccess::Claimed(*w.c)[0]) << "the claim goes with the point";
}

TEST(SeekCatch, AVanishedShooterStillCatches) {
    CatchWorld w;
    // The shooter may be gone when its bullet lands. The catch still counts, and the log says "a
    // bot" in place of a name.
    BotSeekAccess::OnImpact(*w.c, nullptr, nullptr, true, w.player);
    EXPECT_EQ(w.state(), State::Over);
    EXPECT_TRUE(w.h.LogContains("[BotSeek] Player was FOUND by a bot!"));
}

} // namespace
