/*
 * Builds the game's characters in a bare World and checks what other code needs from them: named
 * bones, the posed body's box about the pivot, controller size, material, gun and animator states.
 * Animator parameters are set first, then the fixture's Step runs the world at 60 frames a second,
 * and only then are states and bounds read. BodyBounds reduces a skinned body to one box, and
 * poses, walking and crouching are told apart by that box alone.
 */
#include "Assets/Characters/CharacterAnimator.h"
#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Characters/HumanoidRig.h"
#include "Assets/Characters/WaterGunModel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Names come without the "mixamorig:" prefix, which is added at lookup.
const char* const kRigBones[] = {
    "Hips", "Spine", "Spine1", "Spine2", "Neck", "Head", "HeadTop_End",
    "LeftShoulder", "LeftArm", "LeftForeArm", "LeftHand",
    "RightShoulder", "RightArm", "RightForeArm", "RightHand",
    "LeftUpLeg", "LeftLeg", "LeftFoot", "RightUpLeg", "RightLeg", "RightFoot",
};

class CharacterTest : public ::testing::Test {
protected:
    // Adding 0.5 before the cast rounds to the nearest frame count: 0.6 s gives 36 frames even if
    // the float quotient lands just under 36, and Step(kDt) gives exactly one.
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.Step(kDt);
    }
    // The posed body's box relative to the pivot.
    static Bounds BodyBounds(Object* character) {
        auto* smr = character->GetComponentInChildren<SkinnedMeshRenderer>(true);
        Bounds b = smr->bounds();
        // Only the position is taken out. A turned character's box still lies along the world
        // axes.
        b.center = b.center - character->transform()->position();
        return b;
    }

    // gtest builds a new fixture for each test, so no character carries over into the next one.
    World world;
};

} // namespace

TEST_F(CharacterTest, RigHasEveryNamedBoneAndStandsOnItsPivot) {
    Object* player = CharacterFactory::CreatePlayer();
    for (const char* bone : kRigBones) {
        Transform* t = player->transform()->FindDeep(std::string("mixamorig:") + bone);
        EXPECT_NE(t, nullptr) << bone;
    }
    // The hips sit exactly on the pivot, which is why heights below are measured both ways from
    // it.
    EXPECT_EQ(player->transform()->FindDeep("mixamorig:Hips")->localPosition(), Vector3::zero);
    // About 14 tall: soles about 7 below the pivot, the crown about 7 above (the cap a little more).
    const Bounds b = BodyBounds(player);
    // The bone marks the crown without the cap, so the box's top has to lie above it yet stay
    // under 8.5.
    const float crown = player->transform()->FindDeep("mixamorig:HeadTop_End")->position().y;
    EXPECT_NEAR(b.min().y, -7.0f, 0.1f);
    EXPECT_NEAR(crown, 7.0f, 0.5f);
    EXPECT_GT(b.max().y, crown);
    EXPECT_LT(b.max().y, 8.5f);
    // Facing +z: the feet point forward.
    const Transform* foot = player->transform()->FindDeep("mixamorig:LeftFoot");
    // The character is created facing +z, so toes reaching at least 1 past the foot joint show
    // that the body is not built back to front.
    EXPECT_GT(b.max().z, foot->position().z + 1.0f);
}

TEST_F(CharacterTest, EachCharacterCarriesAnimatorControllerAndSkinnedBody) {
    struct Case {
        Object* character;
        bool gun;
    };
    // Kept in a variable because the template flag and name are checked after the loop.
    Object* tmpl = CharacterFactory::CreateBotTemplate();
    for (Case c : {Case{CharacterFactory::CreatePlayer(), true}, Case{CharacterFactory::CreatePlayer2(), true},
                   Case{tmpl, false}}) {
        Object* o = c.character;
        SCOPED_TRACE(o->name());
        ASSERT_NE(o->GetComponent<Animator>(), nullptr);
        auto* cc = o->GetComponent<CharacterController>();
        ASSERT_NE(cc, nullptr);
        EXPECT_NEAR(cc->height(), 14.0f, 0.5f);
        EXPECT_NEAR(cc->center().y, 0.0f, 0.2f);
        EXPECT_GT(cc->radius(), 1.0f);
        auto* smr = o->GetComponentInChildren<SkinnedMeshRenderer>(true);
        ASSERT_NE(smr, nullptr);
        // Bones and bind poses are paired by index, so a difference in count would leave a bone
        // without its matrix.
        EXPECT_EQ(smr->bones().size(), smr->sharedMesh()->bindposes().size());
        auto mat = smr->sharedMaterial();
        ASSERT_NE(mat, nullptr);
        // White is neutral where a base colour multiplies a texture, so the painted body keeps its
        // own colours.
        EXPECT_EQ(mat->GetColor("_BaseColor"), Color::white);
        EXPECT_NE(mat->GetTexture("_BaseMap"), nullptr);
        EXPECT_EQ(mat->GetTexture("_MainTex"), mat->GetTexture("_BaseMap"));

        Transform* gun = o->transform()->FindDeep(WaterGunModel::kObjectName);
        // Presence is compared with the expected flag, so a bot with a gun fails just as a player
        // without one does. The check below then skips a null gun.
        EXPECT_EQ(gun != nullptr, c.gun);
        if (gun) {
            EXPECT_EQ(gun->parent()->name(), "mixamorig:RightHand");
            EXPECT_FALSE(gun->object()->activeSelf());
        }
    }
    EXPECT_TRUE(tmpl->isTemplate());
    EXPECT_EQ(tmpl->name(), "Bot");
}

TEST_F(CharacterTest, GunBarrelIsItsLongestSideAndPointsAheadWhenHeld) {
    Object* player = CharacterFactory::CreatePlayer();
    Transform* gun = player->transform()->FindDeep("gun");
    // The gun starts inactive and the layer's weight starts at 0, so both must be raised before
    // the held pose can be measured.
    gun->object()->SetActive(true);
    auto* anim = player->GetComponent<Animator>();
    anim->SetLayerWeight(anim->GetLayerIndex("Gun"), 1.0f);
    Step(0.5f);

    Bounds local;
    bool first = true;
    for (auto* r : gun->object()->GetComponentsInChildren<MeshRenderer>()) {
        // World boxes are taken into the gun's own axes corner by corner. The result can be larger
        // than the gun itself, but it is only used to compare its sides.
        for (const Vector3& corner : r->bounds().corners()) {
            const Vector3 p = gun->InverseTransformPoint(corner);
            // The first corner starts the box. Encapsulating into a default box could pull in a
            // point that is not part of the gun.
            if (first) local = Bounds(p, Vector3::zero);
            else local.Encapsulate(p);
            first = false;
        }
    }
    EXPECT_GT(local.size().z, local.size().y);
    EXPECT_GT(local.size().z, local.size().x);
    // Held out straight ahead: the barrel runs along the character's forward, the tank up.
    EXPECT_GT(Vector3::Dot(gun->forward(), player->transform()->forward()), 0.9f);
    // A dot product of 0.8 allows about 37 degrees of tilt, and the 0.9 for the barrel about 26.
    EXPECT_GT(Vector3::Dot(gun->up(), Vector3::up), 0.8f);
}

TEST_F(CharacterTest, ControllerHasTheCharacterParametersAndGunLayer) {
    Object* player = CharacterFactory::CreatePlayer();
    auto* anim = player->GetComponent<Animator>();
    for (const char* p : {"Speed", "Pose", "GunFire", "GunAttack", "GunWalking"}) EXPECT_TRUE(anim->HasParameter(p)) << p;
    const int gun = anim->GetLayerIndex("Gun");
    EXPECT_EQ(gun, 1);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(gun), 0.0f);

    // One frame must be enough to enter the triggered state, and within 1.5 s it must fall back to
    // GunHold unasked. The layer's weight is still 0 here, so its states have to advance even
    // while they do not show.
    for (const char* trigger : {"GunFire", "GunAttack", "GunWalking"}) {
        anim->SetTrigger(trigger);
        Step(kDt);
        EXPECT_TRUE(anim->IsInState(gun, trigger)) << trigger;
        Step(1.5f);
        EXPECT_TRUE(anim->IsInState(gun, "GunHold")) << trigger;
    }
}

TEST_F(CharacterTest, EveryPoseIsDistinctAndZeroReturnsToLocomotion) {
    Object* player = CharacterFactory::CreatePlayer();
    auto* anim = player->GetComponent<Animator>();
    std::vector<Bounds> shapes;
    for (int pose = 0; pose <= 4; ++pose) {
        anim->SetInteger("Pose", pose);
        // 36 frames give the blend from the previous pose time to end before the shape is
        // measured.
        Step(0.6f);
        EXPECT_TRUE(anim->IsInState(0, pose == 0 ? "Locomotion" : "Pose" + std::to_string(pose))) << pose;
        const Bounds b = BodyBounds(player);
        // Whatever the pose, the feet (or knees) stay on the floor.
        EXPECT_NEAR(b.min().y, -7.0f, 0.6f) << "pose " << pose;
        // Compares with all earlier poses, ten pairs over the five values. The measure is the
        // length of the difference between box sizes, so where the body stands does not matter.
        for (size_t i = 0; i < shapes.size(); ++i)
            EXPECT_GT((shapes[i].size() - b.size()).magnitude(), 0.8f) << "pose " << pose << " looks like " << i;
        shapes.push_back(b);
    }
    anim->SetInteger("Pose", 0);
    Step(0.6f);
    EXPECT_TRUE(anim->IsInState(0, "Locomotion"));
    // The 0.3 allowed here is well under the 0.8 that separates two poses, so a body stuck in
    // another pose cannot pass as standing.
    EXPECT_NEAR((BodyBounds(player).size() - shapes[0].size()).magnitude(), 0.0f, 0.3f);
}

TEST_F(CharacterTest, WalkKeepsTheFeetNearTheFloor) {
    Object* player = CharacterFactory::CreatePlayer();
    player->GetComponent<Animator>()->SetFloat("Speed", 1.0f);
    // Start values far outside the possible range, so the first frame replaces both.
    float lowest = 100, highest = -100;
    for (int i = 0; i < 90; ++i) {
        world.Step(kDt);
        const float y = BodyBounds(player).min().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_GT(lowest, -7.4f);
    EXPECT_LT(highest, -6.6f);
}

TEST_F(CharacterTest, BotCopiesAnimateTheirOwnBones) {
    Object* tmpl = CharacterFactory::CreateBotTemplate();
    Object* bot1 = Object::Instantiate(tmpl, Vector3(10, 0, 0), Quaternion::identity);
    Object* bot2 = Object::Instantiate(tmpl, Vector3(-10, 0, 0), Quaternion::identity);
    bot1->SetActive(true);
    bot2->SetActive(true);
    auto* smr = bot1->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(smr, nullptr);
    for (const auto& bone : smr->bones()) {
        ASSERT_TRUE(bone);
        // A copy's renderer must point at the copy's own skeleton. If it kept the template's
        // bones, both bots would move as one.
        EXPECT_TRUE(bone->IsChildOf(bot1->transform()));
    }
    bot2->GetComponent<Animator>()->SetInteger("Pose", 2);
    Step(0.6f);
    EXPECT_NEAR(bot1->GetComponentInChildren<SkinnedMeshRenderer>()->bounds().center.x, 10.0f, 0.5f);
    // Only bot2 was given a pose, so a height difference over 1.5 also shows that the copies'
    // animators are separate.
    EXPECT_LT(BodyBounds(bot2).max().y, BodyBounds(bot1).max().y - 1.5f); // crouching
}
