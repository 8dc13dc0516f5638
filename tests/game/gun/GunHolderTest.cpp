// The gun holder with the game's own player and bot template: which gun it holds, its warnings,
// showing the gun only when the wanted state differs, and the seekers' gun copies taking its
// offsets.

#include "GunFixture.h"

#include "BotSeekController.h"
#include "GunHolder.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Characters/WaterGunModel.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Object;
using engine::Transform;
using engine::Vector3;

// Counts how often the object it sits on is switched on and off.
class ActiveProbe : public engine::Behaviour {
public:
    // The probe's own waking counts as one enable, so the show test below expects 2 after the gun
    // has been shown a single time.
    int enables = 0;
    int disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// Each row builds its own harness, so a warning logged for one row cannot be counted in the next.
// The rows go from an empty scene, through a player stripped of its gun, to a complete player.
TEST(GunHolderFind, WarnsWhenThePlayerOrItsGunIsMissing) {
    struct Row {
        bool player, gun;
        const char* warning;
    };
    const Row rows[] = {
        {false, false, "[GunHolder] 'Player' not found."},
        {true, false, "[GunHolder] gun 'gun' not found under Player."},
        {true, true, nullptr},
    };
    for (const Row& r : rows) {
        engine::testkit::Harness h;
        if (r.player) {
            Object* player = CharacterFactory::CreatePlayer();
            if (!r.gun) Object::Destroy(player->transform()->FindDeep(WaterGunModel::kObjectName)->object());
        }
        // A frame passes between removing the gun and creating the holder, so the holder's lookup
        // meets a scene in which the gun is already gone.
        h.Step(1);
        // The holder sits on an object of its own here, not on a character, so it has to look for
        // the player in the scene.
        auto* holder = Object::Create("GunHolder")->AddComponent<GunHolder>();
        h.Step(1);
        EXPECT_EQ(holder->Gun() != nullptr, r.gun);
        if (r.warning) {
            // Exactly one line is demanded, so a warning that is logged twice fails as well as one
            // that is missing.
            EXPECT_EQ(h.LogCount(r.warning), 1) << r.warning;
        } else {
            // Only the prefix is searched, so a holder message of any wording fails the complete
            // scene.
            EXPECT_EQ(h.LogCount("[GunHolder]"), 0);
        }
    }
}

TEST(GunHolderFind, OnACharacterItHoldsThatCharactersGun) {
    engine::testkit::Harness h;
    Object* player = CharacterFactory::CreatePlayer();
    Object* other = CharacterFactory::CreatePlayer2();
    // Both characters carry a gun of the same name. A holder that went to the player first would
    // still return a gun, but the wrong one, which the two parent checks tell apart.
    auto* holder = other->AddComponent<GunHolder>();
    h.Step(1);
    ASSERT_NE(holder->Gun(), nullptr);
    EXPECT_TRUE(holder->Gun()->IsChildOf(other->transform()));
    EXPECT_FALSE(holder->Gun()->IsChildOf(player->transform()));
}

TEST(GunHolderShow, TogglesTheGunOnlyWhenTheWantedStateChanges) {
    engine::testkit::Harness h;
    Object* player = CharacterFactory::CreatePlayer();
    Object* gun = player->transform()->FindDeep(WaterGunModel::kObjectName)->object();
    // The gun is switched on before the probe is added. The holder's hiding on the first frame is
    // then a real change from on to off, and the probe counts it as the first disable.
    gun->SetActive(true);
    auto* probe = gun->AddComponent<ActiveProbe>();
    auto* holder = Object::Create("GunHolder")->AddComponent<GunHolder>();
    h.Step(1);
    EXPECT_FALSE(gun->activeSelf()) << "hidden when the scene starts";
    EXPECT_EQ(probe->disables, 1);

    // The call only records the wish. The gun itself is switched during a frame, so it must still
    // be hidden directly afterwards.
    holder->SetForceVisible(true);
    EXPECT_FALSE(gun->activeSelf()) << "applied after the frame's animation";
    // The wanted state stays the same over all three frames, so the enable count must rise by one
    // and not by three.
    h.Step(3);
    EXPECT_TRUE(gun->activeSelf());
    EXPECT_EQ(probe->enables, 2) << "woken once, shown once";

    // The field is written directly instead of through the setter, so the holder has to compare
    // the wanted state with the gun by itself in its frame work.
    holder->forceVisible = false;
    h.Step(3);
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_EQ(probe->disables, 2);
    EXPECT_EQ(probe->enables, 2);
}

TEST(SeekerGunCopies, TakeTheGunHoldersOffsetsOrNone) {
    struct Row {
        bool holder;
        Vector3 position, euler, scale;
    };
    // The second row has no holder in the scene. The copy must then sit on the hand with no
    // offset, no turn and its size unchanged.
    const Row rows[] = {
        {true, WaterGunModel::kLocalPosition, WaterGunModel::kLocalEuler, WaterGunModel::kLocalScale},
        {false, Vector3::zero, Vector3::zero, Vector3::one},
    };
    for (const Row& r : rows) {
        engine::testkit::Harness h;
        CharacterFactory::CreatePlayer();
        Object* bot = seektest::MakeBot("Bot1", {0.0f, 0.0f, 30.0f});
        if (r.holder) {
            // The offsets are written before the first frame and before seeking starts, so they
            // are in place when the copies are made.
            auto* holder = Object::Create("GunHolder")->AddComponent<GunHolder>();
            holder->localPosition = r.position;
            holder->localEuler = r.euler;
            holder->localScale = r.scale;
        }
        auto* seek = Object::Create("BotSeekController")->AddComponent<BotSeekController>();
        h.Step(1);
        seek->SetBots({"Bot1"});
        seek->StartSeeking();
        // No frame is stepped after StartSeeking, so the copy has to exist by the time that call
        // returns.
        const Transform* copy = bot->transform()->FindDeep("BotGun");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->parent()->object()->name(), "mixamorig:RightHand");
        EXPECT_LT(Vector3::Distance(copy->localPosition(), r.position), 1e-4f);
        // The angle between the two rotations is compared, in degrees, because the same rotation
        // can be written as different Euler triples.
        EXPECT_LT(engine::Quaternion::Angle(copy->localRotation(), engine::Quaternion::Euler(r.euler)), 0.01f);
        EXPECT_LT(Vector3::Distance(copy->localScale(), r.scale), 1e-4f);
        EXPECT_TRUE(copy->object()->activeSelf());
    }
}

} // namespace
