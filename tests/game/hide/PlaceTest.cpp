// Hider placement and shot verdicts: the shrink with the feet kept down, the reset, floor and wall
// spots, the hitscan with aim assist, a bullet's impact, and a player's bullet killing a hider.

#include "HideFixture.h"

#include "Bullet.h"
#include "Ragdoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::Object;
using engine::Vector3;
using Mode = BotHideController::Mode;

// A room with n hiders in a row and a started controller. No countdown has been run, so the bots
// keep their full size and standing pose until a test changes that.
struct Hiders {
    engine::testkit::Harness h;
    Object* room = nullptr;
    BotHideController* c = nullptr;
    explicit Hiders(int n, float x0 = -20.0f, float z = -35.0f) {
        // The room is kept so that a test can hang further boxes under it, as the shot table does
        // with its slabs.
        room = seektest::MakeRoom();
        seektest::MakeBots(n, x0, z);
        c = hidetest::MakeController(h, seektest::Names(n));
    }
    // Gives a reference into the controller's list, so a test sees the changes the controller
    // makes to the bot after the call.
    BotHideAccess::Bot& bot(int i) { return BotHideAccess::Bots(*c)[static_cast<size_t>(i)]; }
    static int Pose(const BotHideAccess::Bot& b) { return b.anim->GetInteger("Pose"); }
    static engine::Color Tint(const BotHideAccess::Bot& b) { return b.smr->material()->GetColor("_BaseColor"); }
    // The middle of the visible mesh, not the transform's position, which lies at the template's
    // pivot.
    static Vector3 Centre(const BotHideAccess::Bot& b) { return b.smr->bounds().center; }
    // Puts bot i with its centre at `centre` (height kept as the bot stands).
    void Put(int i, float x, float z) {
        BotHideAccess::Bot& b = bot(i);
        // The character controller is off while the position is written and on again afterwards,
        // so the jump is not handled as a walk.
        b.cc->SetEnabled(false);
        b.tf->SetPosition({x, b.tf->position().y, z});
        b.cc->SetEnabled(true);
    }
};

TEST(HidePlace, ShrinkKeepsTheFeetOnTheFloor) {
    struct Row {
        float scale;
        float pivotY;
        float localScale;
    };
    // The bot template's pivot stands 7 above its soles.
    for (const Row& r : {Row{0.5f, 3.5f, 0.5f}, Row{0.999f, 7.0f, 1.0f}, Row{1.0f, 7.0f, 1.0f}}) {
        Hiders w(1);
        w.c->botScaleInMode1 = r.scale;
        BotHideAccess::Bot& b = w.bot(0);
        EXPECT_NEAR(b.pivotToFeet, 7.0f, 0.05f);
        // The shrink is called on its own, without the countdown, which would also move the bot to
        // a hiding spot.
        w.c->ApplyBotScale(b);
        EXPECT_NEAR(b.tf->position().y, r.pivotY, 0.05f) << r.scale;
        EXPECT_FLOAT_EQ(b.tf->localScale().x, r.localScale) << r.scale;
    }
}

TEST(HidePlace, CountdownShrinksAndStopModeRestoresEveryBot) {
    Hiders w(2);
    BotHideAccess::Bot& b = w.bot(0);
    // Position, rotation and tint are noted before the countdown changes them. StopMode must bring
    // back these very values, so position and rotation are compared without a tolerance.
    const Vector3 origin = b.tf->position();
    const engine::Quaternion rot = b.tf->rotation();
    const engine::Color color = Hiders::Tint(b);
    w.c->hideDelay = 30.0f;
    w.c->BeginCountdown();
    EXPECT_FLOAT_EQ(b.tf->localScale().x, 0.5f) << "shrunk in every round";
    EXPECT_EQ(b.mode, Mode::Hidden) << "the room's grid gave it a spot";
    EXPECT_NE(b.tf->position(), origin);
    const int pose = Hiders::Pose(b);
    // Poses 1 to 4 are the hiding poses, and 0 is the standing pose that StopMode returns to.
    EXPECT_TRUE(pose >= 1 && pose <= 4) << pose;
    // The bot is also made a ragdoll, so StopMode has to undo a death as well as the shrink, the
    // move and the pose.
    ASSERT_NE(Ragdoll::Trigger(b.tf.get(), Hiders::Centre(b), Vector3::forward, 1.0f, true), nullptr);

    w.c->StopMode();
    EXPECT_FALSE(b.ragdoll->IsRagdolling());
    EXPECT_FLOAT_EQ(b.tf->localScale().x, 1.0f);
    EXPECT_EQ(b.tf->position(), origin);
    EXPECT_EQ(b.tf->rotation(), rot);
    EXPECT_EQ(Hiders::Pose(b), 0);
    EXPECT_FLOAT_EQ(b.anim->GetFloat("Speed"), 0.0f);
    EXPECT_EQ(Hiders::Tint(b), color);
    EXPECT_EQ(b.mode, Mode::Standing);
    EXPECT_FALSE(w.c->Active());
}

TEST(HidePlace, FloorSpotsStrikeEveryPoseAndWallSpotsTheFirst) {
    Hiders w(1);
    BotHideAccess::Bot& b = w.bot(0);
    std::set<int> poses;
    // The pose is drawn at random. If the four are equally likely, the chance that 60 draws miss
    // one of them is about one in ten million, so the test is stable in practice.
    for (int i = 0; i < 60; ++i) {
        BotHideAccess::TeleportAndHide(*w.c, b, {10.0f, 7.0f, 10.0f});
        poses.insert(Hiders::Pose(b));
    }
    EXPECT_EQ(poses, (std::set<int>{1, 2, 3, 4}));
    // The spot is used as given, with its height: the caller has to pass the place for the pivot,
    // not for the feet.
    EXPECT_EQ(b.tf->position(), Vector3(10.0f, 7.0f, 10.0f));
    EXPECT_EQ(b.mode, Mode::Hidden);

    const engine::Quaternion rot = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const engine::Color camo(0.3f, 0.6f, 0.9f, 1.0f);
    BotHideAccess::TeleportAndHideWall(*w.c, b, {20.0f, 15.0f, 0.0f}, rot, camo);
    EXPECT_EQ(b.tf->position(), Vector3(20.0f, 15.0f, 0.0f));
    EXPECT_EQ(b.tf->rotation(), rot);
    EXPECT_EQ(Hiders::Pose(b), 1);
    // On a wall the bot takes the given colour and rotation, which the floor version is not
    // passed.
    EXPECT_EQ(Hiders::Tint(b), camo);
    // The character controller must be on again after the move to the wall.
    EXPECT_TRUE(b.cc->enabled());
    EXPECT_EQ(b.mode, Mode::Clinging);
}

// The water gun from (0, eye height, -40) along +z at hiders on the floor.
TEST(HidePlace, AimedShots) {
    struct Row {
        const char* what;
        // Bot centres (x, z); the bot that dies (-1: none).
        std::vector<std::pair<float, float>> bots;
        // This is the full width of the assist, so half of it counts on each side. A miss of 0.4
        // is forgiven at 1.0, where the half is 0.5, but not at 0.6, where it is 0.3.
        float aimAssist;
        float maxRange;
        // Off the shot's line by this beyond the nearest bot's box side (0: straight at it).
        float miss;
        const char* wall;
        int dies;
        // The muzzle exactly 1 behind the nearest bot's centre instead of at z = -40.
        bool pointBlank = false;
    };
    // The muzzle at z = -40 is 40 from a bot at z = 0, beyond a range of 30. The bot at (30, -35)
    // lies 30 aside and 5 ahead, about 80 degrees off the shot. In the last row the assist of 10
    // reaches 5 aside, so the nearer bot at x = 4 would be taken if the pillar did not hide it.
    const Row rows[] = {
        {"straight at it", {{0, 0}}, 0.0f, 1000.0f, 0.0f, nullptr, 0},
        {"missing the box by less than a / 2", {{0, 0}}, 1.0f, 1000.0f, 0.4f, nullptr, 0},
        {"missing the box by more than a / 2", {{0, 0}}, 0.6f, 1000.0f, 0.4f, nullptr, -1},
        {"beyond the range", {{0, 0}}, 0.0f, 30.0f, 0.0f, nullptr, -1},
        {"the centre 1 ahead of the muzzle", {{0, 0}}, 0.0f, 1000.0f, 0.0f, nullptr, -1, true},
        {"more than 60 degrees off the shot", {{30, -35}}, 80.0f, 1000.0f, 0.0f, nullptr, -1},
        {"the nearer of two", {{0, 20}, {0, 0}}, 0.0f, 1000.0f, 0.0f, nullptr, 1},
        {"furniture spares nobody", {{0, 0}}, 0.0f, 1000.0f, 0.0f, "Sofa", 0},
        {"structure hides the nearer, not the farther", {{0, 20}, {4, 0}}, 10.0f, 1000.0f, 0.0f, "Room_Pillar", 0},
    };
    for (const Row& r : rows) {
        // Each row gets a new world, since a hider killed in one row could not be shot in the
        // next.
        Hiders w(static_cast<int>(r.bots.size()));
        for (size_t i = 0; i < r.bots.size(); ++i) w.Put(static_cast<int>(i), r.bots[i].first, r.bots[i].second);
        // The seek phase is entered without the countdown, so the bots stay at full size and where
        // Put left them.
        BotHideAccess::BeginSeekPhase(*w.c);
        const float eyeY = Hiders::Centre(w.bot(0)).y;
        float x = 0.0f;
        // The shot stays parallel to +z and is moved sideways, past the right edge of the first
        // bot's box by the wanted miss.
        if (r.miss > 0.0f) x = w.bot(0).smr->bounds().max().x + r.miss;
        if (r.wall) {
            // A slab across the line from the muzzle to the nearest bot's centre, at z = -5.
            const auto& near = r.bots.back();
            // The slab stands 35 ahead of the muzzle, so the line's x there is in proportion. For
            // the bot at (4, 0) that is 4 * 35 / 40 = 3.5, and the slab, 2 wide, covers 2.5 to
            // 4.5. The line to the farther bot at x = 0 stays open.
            const float cx = near.first * 35.0f / (near.second + 40.0f);
            seektest::MakeBox(r.wall, w.room->transform(), {2, 30, 1}, cx, -5.0f);
            if (std::string(r.wall) == "Room_Pillar") {
                // Keep the line to the farther bot clear of it.
                ASSERT_GT(std::abs(cx), 1.5f);
            }
        }
        // Only the distance changes in the point-blank row. The bot is straight ahead, but its
        // centre is too close to the muzzle to count.
        const float muzzleZ = r.pointBlank ? Hiders::Centre(w.bot(0)).z - 1.0f : -40.0f;
        const bool hit = w.c->TryShootAim({x, eyeY, muzzleZ}, Vector3::forward, r.maxRange, r.aimAssist);
        EXPECT_EQ(hit, r.dies >= 0) << r.what;
        // Every bot is checked, so a shot that kills the right one and another as well also fails.
        for (size_t i = 0; i < r.bots.size(); ++i)
            EXPECT_EQ(w.bot(static_cast<int>(i)).mode == Mode::Dead, static_cast<int>(i) == r.dies)
                << r.what << " bot " << i;
    }
}

TEST(HidePlace, AimedShotsOutsideTheSeekPhaseOrWithoutDirectionMissAll) {
    // One world is used for all four shots, so their order matters. The first three need a living
    // hider, and the last needs the one the third shot killed.
    Hiders w(1);
    w.Put(0, 0, 0);
    const Vector3 muzzle(0.0f, Hiders::Centre(w.bot(0)).y, -40.0f);
    EXPECT_FALSE(w.c->TryShootAim(muzzle, Vector3::forward, 1000.0f, 2.0f)) << "no seek phase";
    BotHideAccess::BeginSeekPhase(*w.c);
    // The direction points at the hider, so only its tiny length can be the reason for the
    // refusal. The next shot, twenty times as long, is accepted.
    EXPECT_FALSE(w.c->TryShootAim(muzzle, Vector3(0, 0, 0.0005f), 1000.0f, 2.0f)) << "no direction";
    EXPECT_TRUE(w.c->TryShootAim(muzzle, Vector3(0, 0, 0.01f), 1000.0f, 2.0f)) << "a short one is made unit";
    EXPECT_FALSE(w.c->TryShootAim(muzzle, Vector3::forward, 1000.0f, 2.0f)) << "already dead";
}

TEST(HidePlace, BulletImpactsOnAHider) {
    Hiders w(2);
    BotHideAccess::BeginSeekPhase(*w.c);
    // The collider hangs on an arm bone deep inside the bot, so the controller has to find the
    // hider from a part of its body and not just from its root object.
    Object* arm = Object::Create("ArmCollider", w.bot(0).tf->FindDeep("mixamorig:RightArm"));
    arm->AddComponent<engine::BoxCollider>();
    EXPECT_FALSE(w.c->TryShoot(nullptr));
    EXPECT_FALSE(w.c->TryShoot(Object::Find("Floor"))) << "no hider's";
    EXPECT_TRUE(w.c->TryShoot(arm)) << "a child collider of a hider";
    EXPECT_EQ(w.bot(0).mode, Mode::Dead);
    EXPECT_TRUE(w.bot(0).ragdoll->IsRagdolling());
    // The dead hider's collider is still in the scene, so a second bullet can strike it. That hit
    // must be refused, and the count must not fall again.
    EXPECT_FALSE(w.c->TryShoot(arm)) << "a ragdolling hider";
    EXPECT_EQ(w.c->BotCount(), 1);
    EXPECT_TRUE(w.h.LogContains("[BotHide] Hider shot: Bot1 (1 left)"));
}

TEST(HidePlace, AHiderWithoutABodyToRagdollDisappears) {
    engine::testkit::Harness h;
    seektest::MakeRoom();
    // This character lacks what the ragdoll and the usual box are made from, so both the verdict
    // and the death have to use their fallbacks.
    seektest::MakeBareCharacter("Bot1", {0, 0, 0});
    BotHideController* c = hidetest::MakeController(h, {"Bot1"});
    BotHideAccess::BeginSeekPhase(*c);
    EXPECT_TRUE(c->TryShootAim({0, 6, -40}, Vector3::forward, 1000.0f, 0.0f)) << "judged by a 4-wide box";
    // With no ragdoll to show the death, the object is switched off, and that is also what takes
    // the hider out of the count.
    EXPECT_FALSE(Object::FindIncludingInactive("Bot1")->activeSelf());
    EXPECT_EQ(c->BotCount(), 0);
    EXPECT_TRUE(h.LogContains("[BotHide] Hider shot: Bot1 (0 left)"));
}

TEST(HidePlace, PlayersBulletKillsTheHiderItHits) {
    Hiders w(1);
    w.Put(0, 0, 0);
    Object* player = seektest::MakePlayer({0.0f, 0.0f, -40.0f});
    BotHideAccess::BeginSeekPhase(*w.c);
    Object* go = Object::Create("Bullet");
    // The bullet starts 4 ahead of the player and level with the hider's middle, with 36 still to
    // fly.
    go->transform()->SetPosition({0.0f, Hiders::Centre(w.bot(0)).y, -36.0f});
    auto* bullet = go->AddComponent<Bullet>();
    // The bullet is given the controller and its owner by hand, without the gun, so the kill comes
    // from the bullet's own impact and not from the gun's aimed shot.
    bullet->Init(w.c, player->transform());
    // The loop ends as soon as the hider is dead. The limit of 30 frames turns a bullet that
    // misses into a failed check instead of an endless loop.
    for (int i = 0; i < 30 && w.c->BotCount() > 0; ++i) w.h.Step(1);
    EXPECT_EQ(w.c->BotCount(), 0);
    EXPECT_EQ(w.bot(0).mode, Mode::Dead);
    EXPECT_TRUE(w.h.LogContains("[BotHide] Hider shot: Bot1 (0 left)"));
}

} // namespace
