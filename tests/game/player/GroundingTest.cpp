/*
 * Checks the placing of a character on the floor below it: the lowest point of the given
 * renderers' bounds, or the pivot when there are none, ends up on the surface. Most cases build a
 * small scene of slabs and a character, call Grounding::ToFloor once without stepping a frame, and
 * compare heights. The others fix what may count as floor and how far the search reaches.
 */
#include "Grounding.h"
#include "PlayerFixture.h"

#include "Assets/Characters/CharacterFactory.h"

#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace playertest;

namespace {

// A character whose posed body (a crouch: the lowest point 5 below the pivot) floats over a
// floor at y = 0.
struct GroundingWorld {
    testkit::Harness h;
    Object* floor = MakeSlab("Floor", 0.0f);
    Object* player = MakeCharacter("Player", {0, 10, 0});
    // The box reaches from 5 below the pivot to 6 above it. With the pivot at 10 its underside
    // hangs at 5, so landing moves the pivot down to 5.
    MeshRenderer* body = AddBodyBox(player->transform(), {-1, -5, -1}, {1, 6, 1});
};

} // namespace

TEST(GroundingTest, PosedBodyRestsItsLowestPointOnTheFloor) {
    GroundingWorld w;
    Grounding::ToFloor(w.player->transform(), {w.body});
    EXPECT_NEAR(w.body->bounds().min().y, 0.0f, 1e-4f);
    EXPECT_NEAR(w.player->transform()->position().y, 5.0f, 1e-4f);
    // The controller must be enabled once the move is done, or the character would be left without
    // its collision.
    EXPECT_TRUE(w.player->GetComponent<CharacterController>()->enabled());
}

TEST(GroundingTest, HoverOfThreeMovesDownByThreeAndATinyGapStays) {
    struct Case {
        float lowestAboveFloor, expectedDrop;
    };
    // A positive drop moves down and a negative one up: a body sunk 2 into the floor is raised by
    // 2. The gap of 0.005 counts as standing already. Only the height may change, so x and z are
    // off centre.
    for (const Case c : {Case{3.0f, 3.0f}, Case{0.005f, 0.0f}, Case{-2.0f, -2.0f}}) {
        GroundingWorld w;
        w.player->transform()->SetPosition({4, 5.0f + c.lowestAboveFloor, -3});
        Grounding::ToFloor(w.player->transform(), {w.body});
        const Vector3 p = w.player->transform()->position();
        EXPECT_NEAR(p.y, 5.0f + c.lowestAboveFloor - c.expectedDrop, 1e-4f) << c.lowestAboveFloor;
        EXPECT_FLOAT_EQ(p.x, 4.0f);
        EXPECT_FLOAT_EQ(p.z, -3.0f);
    }
}

TEST(GroundingTest, SurfaceWithinOneUnitAbovePivotIsFloorHigherIsNot) {
    struct Case {
        float topAbovePivot;
        float expectedPivot;
    };
    // Pivot at 2, no renderers: the pivot itself lands.
    for (const Case c : {Case{0.8f, 2.8f}, Case{1.5f, 0.0f}}) {
        testkit::Harness h;
        MakeSlab("Floor", 0.0f);
        MakeSlab("Furniture", 2.0f + c.topAbovePivot, {6, 0.5f, 6});
        Object* player = MakeCharacter("Player", {0, 2, 0});
        Grounding::ToFloor(player->transform(), {});
        EXPECT_NEAR(player->transform()->position().y, c.expectedPivot, 1e-4f) << c.topAbovePivot;
    }
}

TEST(GroundingTest, CharactersAndRiggedCollidersNeverCountAsFloor) {
    GroundingWorld w;
    // Another character standing below, and a prop collider under an animated rig.
    Object* other = MakeCharacter("Bot1", {0, 0, 0});
    // Both this character and the prop lie in the gap of 5 between the body and the floor. If
    // either counted as floor, the body would stop above 0.
    other->GetComponent<CharacterController>()->SetHeight(6.0f);
    Object* rig = Object::Create("Rig");
    // The Animator sits on the parent and not on the prop, so a collider's ancestors have to be
    // checked as well.
    rig->AddComponent<Animator>();
    Object* prop = Object::Create("Hat", rig->transform());
    prop->transform()->SetPosition({0, 3.5f, 0});
    prop->AddComponent<BoxCollider>(Vector3::zero, Vector3(4, 1, 4));

    Grounding::ToFloor(w.player->transform(), {w.body});
    EXPECT_NEAR(w.body->bounds().min().y, 0.0f, 1e-4f);
}

TEST(GroundingTest, NothingBelowWithinReachLeavesThePlayer) {
    testkit::Harness h;
    MakeSlab("DeepFloor", -310.0f);
    Object* player = MakeCharacter("Player", {0, 0, 0});
    Grounding::ToFloor(player->transform(), {});
    EXPECT_FLOAT_EQ(player->transform()->position().y, 0.0f);
    // A null transform must simply return.
    Grounding::ToFloor(nullptr, {});
}

TEST(GroundingTest, GameCharacterKneelingRestsItsKneesOnTheFloor) {
    testkit::Harness h;
    MakeSlab("Floor", 0.0f);
    Object* player = CharacterFactory::CreatePlayer();
    player->transform()->SetPosition({3, 20, 0});
    // A running Animator could write its own pose over the bones set by hand below.
    player->GetComponent<Animator>()->SetEnabled(false);
    // Kneel: thighs straight down, shins folded back flat.
    for (const char* leg : {"mixamorig:LeftLeg", "mixamorig:RightLeg"})
        player->transform()->FindDeep(leg)->SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    std::vector<Renderer*> rends;
    for (auto* r : player->GetComponentsInChildren<SkinnedMeshRenderer>()) rends.push_back(r);
    ASSERT_FALSE(rends.empty());

    // No frame has run since the bones were turned, so the bounds must follow the bones as they
    // are now and not those of the last frame.
    Grounding::ToFloor(player->transform(), rends);
    EXPECT_NEAR(rends[0]->bounds().min().y, 0.0f, 1e-3f);
    // Kneeling, the pivot sits well below its standing height of 7.
    EXPECT_LT(player->transform()->position().y, 7.5f);
    EXPECT_FLOAT_EQ(player->transform()->position().x, 3.0f);
}
