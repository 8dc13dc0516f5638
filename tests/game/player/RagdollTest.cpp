/*
 * Makes characters go limp through Ragdoll and checks the physics parts it builds, the launch it
 * gives them and how the character is put back. Trigger or Activate adds bodies, colliders and
 * joints to the named bones and switches off the Animator and the CharacterController. Deactivate
 * restores the pose but leaves the bodies in place as kinematic, while Teardown removes them
 * together with the component. RagdollWorld supplies a rigged character above a floor, and the
 * tests that need an odd rig build their own.
 */
#include "Ragdoll.h"
#include "PlayerFixture.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Characters/HumanoidRig.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace playertest;

namespace {

// The initialisers run in declaration order, and that order matters: the harness comes before the
// objects, and the bot before the bones built under it. The floor is at -7 because the capsule is
// 14 tall and centred on a pivot at 0.
struct RagdollWorld {
    testkit::Harness h;
    Object* floor = MakeSlab("Floor", -7.0f);
    Object* bot = MakeCharacter("Bot1", {0, 0, 0});
    std::array<Transform*, HumanoidRig::kBoneCount> bones = HumanoidRig::Build(bot->transform(), RigProportions{});

    Transform* Bone(HumanoidRig::Bone b) const { return bones[b]; }
};

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(RagdollTest, TriggerBuildsTwelveLimpBonesOnTheIgnoreRaycastLayer) {
    RagdollWorld w;
    // The shot hits the head along +z with force 1. The final argument makes the character
    // disappear later; passing false keeps it in the scene.
    Ragdoll* rd = Ragdoll::Trigger(w.bot->transform(), w.Bone(HumanoidRig::Head)->position(), {0, 0, 1}, 1, true);
    ASSERT_NE(rd, nullptr);
    EXPECT_TRUE(rd->IsRagdolling());
    EXPECT_FALSE(w.bot->GetComponent<Animator>()->enabled());
    EXPECT_FALSE(w.bot->GetComponent<CharacterController>()->enabled());

    int bodies = 0;
    for (const Ragdoll::Def& d : Ragdoll::Defs) {
        // The table holds bare bone names, so the prefix is added to match the names in the rig.
        Object* bone = w.bot->transform()->FindDeep(std::string(Ragdoll::Prefix) + std::string(d.bone))->object();
        auto* rb = bone->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr) << d.bone;
        EXPECT_FALSE(rb->isKinematic());
        EXPECT_FLOAT_EQ(rb->mass(), d.mass);
        EXPECT_EQ(bone->layer(), Ragdoll::IgnoreRaycastLayer);
        // A joint ties a bone to its parent body, so an entry with an empty parent must have none.
        EXPECT_EQ(bone->GetComponent<CharacterJoint>() != nullptr, !d.parent.empty()) << d.bone;
        ++bodies;
    }
    EXPECT_EQ(bodies, 12);
    // Bones the table does not name stay as they are.
    EXPECT_EQ(w.Bone(HumanoidRig::Spine)->object()->GetComponent<Rigidbody>(), nullptr);

    // A far bone is launched along the shot with the up boost; the head took the impulse.
    ExpectVec(w.Bone(HumanoidRig::LeftLeg)->object()->GetComponent<Rigidbody>()->velocity(), {0, 4.5f, 11});

    // Default ray casts pass through the limbs.
    RaycastHit hit;
    // The ray starts at y = 30 and runs straight down through the body's position; the floor at -7
    // is 37 units away, within the range of 100.
    ASSERT_TRUE(Physics::Raycast({0, 30, 0}, Vector3::down, hit, 100));
    EXPECT_EQ(hit.collider->object()->name(), "Floor");
}

TEST(RagdollTest, SecondActivateKeepsTheBodyAsItIs) {
    RagdollWorld w;
    Ragdoll* rd = Ragdoll::Trigger(w.bot->transform(), {0, 0, 0}, {1, 0, 0}, 1, false);
    ASSERT_NE(rd, nullptr);
    auto* leg = w.Bone(HumanoidRig::RightLeg)->object()->GetComponent<Rigidbody>();
    // A marker velocity: a second launch would overwrite it. No step runs in between, so gravity
    // cannot change it either.
    leg->SetVelocity({0, -1, 0});
    // Activating a body that is already limp reports success but ignores the new direction and
    // force.
    EXPECT_TRUE(rd->Activate({0, 0, 0}, {0, 0, 1}, 5, true));
    ExpectVec(leg->velocity(), {0, -1, 0});
}

TEST(RagdollTest, ZeroDirectionLaunchesAlongTheCharactersForward) {
    RagdollWorld w;
    // A yaw of 90 turns forward to +x, which tells the fallback apart from a fixed +z direction.
    w.bot->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    ASSERT_NE(Ragdoll::Trigger(w.bot->transform(), w.Bone(HumanoidRig::Head)->position(), Vector3::zero, 2, false),
              nullptr);
    // Force scales both parts of the launch: 11 along the shot and 4.5 up at force 1 become 22 and
    // 9 at force 2.
    ExpectVec(w.Bone(HumanoidRig::LeftLeg)->object()->GetComponent<Rigidbody>()->velocity(), {22, 9, 0}, 1e-3f);
}

TEST(RagdollTest, ColliderFollowsTheBoneTowardsItsTip) {
    struct Case {
        Vector3 tip;
        int direction;
        float height, radius;
        Vector3 centre;
    };
    // The capsule lies along the axis with the largest absolute tip component, is as long as the
    // bone and has 0.22 of that length as its radius. For (-3, 1, 0) that means X, a height of
    // sqrt(10) = 3.162 and a radius of 0.696. The 0.1 long bone shows the minimums: height 0.15
    // and radius 0.05.
    const Case cases[] = {
        {{0, 2.4f, 0}, CapsuleCollider::kY, 2.4f, 0.528f, {0, 1.2f, 0}},
        {{0, 0, 0.1f}, CapsuleCollider::kZ, 0.15f, 0.05f, {0, 0, 0.05f}},
        {{-3, 1, 0}, CapsuleCollider::kX, 3.1622777f, 0.6957011f, {-1.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        testkit::Harness h;
        Object* root = Object::Create("Arm");
        Object* fore = Object::Create("mixamorig:RightForeArm", root->transform());
        Object* hand = Object::Create("mixamorig:RightHand", fore->transform());
        // The hand's local position serves as the tip of the forearm, so this sets the length and
        // direction of the capsule.
        hand->transform()->SetLocalPosition(c.tip);
        ASSERT_NE(Ragdoll::Trigger(root->transform(), {0, 0, 0}, {0, 0, 1}, 1, false), nullptr);
        auto* capsule = fore->GetComponent<CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->direction(), c.direction);
        EXPECT_NEAR(capsule->height(), c.height, 1e-4f);
        EXPECT_NEAR(capsule->radius(), c.radius, 1e-4f);
        ExpectVec(capsule->center(), c.centre);
        // No parent body: a body and a collider, no joint.
        EXPECT_EQ(fore->GetComponent<CharacterJoint>(), nullptr);
    }
}

TEST(RagdollTest, DeactivateRestoresThePoseAndTheControllersOldState) {
    // Both states are tried because Deactivate has to bring back what the controller was before,
    // not simply enable it.
    for (const bool ccEnabled : {true, false}) {
        RagdollWorld w;
        auto* cc = w.bot->GetComponent<CharacterController>();
        cc->SetEnabled(ccEnabled);
        std::vector<std::pair<Vector3, Quaternion>> rest;
        // Recorded before the trigger, since physics moves the bones from then on.
        for (Transform* b : w.bones) rest.emplace_back(b->localPosition(), b->localRotation());

        Ragdoll* rd = Ragdoll::Trigger(w.bot->transform(), {0, 0, 0}, {0, 0, 1}, 1, false);
        ASSERT_NE(rd, nullptr);
        w.h.StepSeconds(0.5f);
        // Shows that the body really collapsed; without this the pose check below could pass on
        // bones that never moved.
        EXPECT_GT(Vector3::Distance(w.Bone(HumanoidRig::Hips)->localPosition(), rest[HumanoidRig::Hips].first), 0.5f);

        rd->Deactivate();
        EXPECT_FALSE(rd->IsRagdolling());
        EXPECT_TRUE(w.bot->GetComponent<Animator>()->enabled());
        EXPECT_EQ(cc->enabled(), ccEnabled);
        for (int i = 0; i < HumanoidRig::kBoneCount; ++i) {
            ExpectVec(w.bones[i]->localPosition(), rest[i].first);
            EXPECT_TRUE(w.bones[i]->localRotation() == rest[i].second) << i;
        }
        auto* hips = w.Bone(HumanoidRig::Hips)->object();
        // The bodies are kept for the next activation. Being kinematic and without active
        // colliders, they neither fall nor block anything.
        EXPECT_TRUE(hips->GetComponent<Rigidbody>()->isKinematic());
        EXPECT_FALSE(hips->GetComponent<Collider>()->enabled());

        // The pose holds while the bodies stay kinematic.
        w.h.Step(10);
        ExpectVec(w.Bone(HumanoidRig::Hips)->localPosition(), rest[HumanoidRig::Hips].first);
    }
}

TEST(RagdollTest, ShotBotDisappearsAfterThreeSecondsCaughtPlayerNever) {
    RagdollWorld w;
    // Placed 40 units away so that the two limp bodies do not touch.
    Object* player = MakeCharacter("Player", {40, 0, 0});
    HumanoidRig::Build(player->transform(), RigProportions{});
    ASSERT_NE(Ragdoll::Trigger(w.bot->transform(), {0, 0, 0}, {0, 0, 1}, 1, true), nullptr);
    ASSERT_TRUE(player->AddComponent<Ragdoll>()->Activate({40, 0, 0}, {0, 0, 1}, 1, false));

    w.h.StepSeconds(2.9f);
    // The checks at 2.9 s and 3.1 s bracket the three second limit.
    EXPECT_TRUE(w.bot->activeSelf());
    w.h.StepSeconds(0.2f);
    EXPECT_FALSE(w.bot->activeSelf());
    // The bot is hidden, not restored: it still counts as ragdolling while inactive.
    EXPECT_TRUE(w.bot->GetComponent<Ragdoll>()->IsRagdolling());
    w.h.StepSeconds(5.0f);
    // By now 8.1 s have passed for the player, far beyond the bot's limit.
    EXPECT_TRUE(player->activeSelf());
}

TEST(RagdollTest, TeardownRemovesWhatItBuiltAndKeepsThePose) {
    RagdollWorld w;
    std::vector<Vector3> rest;
    for (Transform* b : w.bones) rest.push_back(b->localPosition());
    Ragdoll* rd = Ragdoll::Trigger(w.bot->transform(), {0, 0, 0}, {0, 0, 1}, 1, true);
    ASSERT_NE(rd, nullptr);
    w.h.StepSeconds(0.5f);

    // A handle can be tested after the component is gone, whereas the raw pointer must not be used
    // after Teardown.
    Handle<Ragdoll> old(rd);
    rd->Teardown();
    // One step runs before the checks so that removals left to the end of the frame are done.
    w.h.Step(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(w.bot->GetComponent<Ragdoll>(), nullptr);
    for (int i = 0; i < HumanoidRig::kBoneCount; ++i) {
        Object* bone = w.bones[i]->object();
        EXPECT_EQ(bone->GetComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(bone->GetComponent<Collider>(), nullptr);
        EXPECT_EQ(bone->GetComponent<CharacterJoint>(), nullptr);
        ExpectVec(w.bones[i]->localPosition(), rest[i]);
    }
    EXPECT_TRUE(w.bot->GetComponent<CharacterController>()->enabled());

    // The next trigger starts from a fresh component and builds again.
    Ragdoll* again = Ragdoll::Trigger(w.bot->transform(), {0, 0, 0}, {0, 0, 1}, 1, true);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsRagdolling());
    EXPECT_NE(w.Bone(HumanoidRig::Hips)->object()->GetComponent<Rigidbody>(), nullptr);
}

TEST(RagdollTest, RigWithoutPrefixedBonesGivesNoRagdoll) {
    testkit::Harness h;
    Object* dummy = MakeCharacter("Dummy", {0, 0, 0});
    // The bone exists but lacks the prefix, so the lookup finds nothing to build on.
    Object::Create("Hips", dummy->transform());
    EXPECT_EQ(Ragdoll::Trigger(dummy->transform(), {0, 0, 0}, {0, 0, 1}, 1, true), nullptr);
    EXPECT_EQ(Ragdoll::Trigger(nullptr, {0, 0, 0}, {0, 0, 1}, 1, true), nullptr);
    EXPECT_TRUE(dummy->GetComponent<Animator>()->enabled());
    // The component the failed trigger left behind is torn down at the next Home or round
    // start: the character keeps its controller.
    Ragdoll* left = dummy->GetComponent<Ragdoll>();
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->IsRagdolling());
    // This component was never active and has no earlier controller state to restore, so Teardown
    // must leave the controller enabled.
    left->Teardown();
    EXPECT_TRUE(dummy->GetComponent<CharacterController>()->enabled());
}

TEST(RagdollTest, GameCharacterGoesLimpAndStandsUpAgain) {
    testkit::Harness h;
    MakeSlab("Floor", 0.0f);
    Object* player = CharacterFactory::CreatePlayer();
    player->transform()->SetPosition({0, 7.1f, 0});
    // Lets the character land and its components start before the head's rest position is read.
    h.Step(2);
    Transform* head = player->transform()->FindDeep("mixamorig:Head");
    const Vector3 headRest = head->localPosition();

    Ragdoll* rd = player->AddComponent<Ragdoll>();
    ASSERT_TRUE(rd->Activate(head->position(), {0, 0, 1}, 1, false));
    for (const Ragdoll::Def& d : Ragdoll::Defs)
        EXPECT_NE(player->transform()->FindDeep(std::string(Ragdoll::Prefix) + std::string(d.bone))
                      ->object()
                      ->GetComponent<Rigidbody>(),
                  nullptr)
            << d.bone;
    h.StepSeconds(1.0f);
    // The head has dropped below 7, about where the pivot was while standing, so the body is lying
    // down.
    EXPECT_LT(head->position().y, 7.0f);

    rd->Deactivate();
    // Compared before the next step, because the Animator is on again and may pose the head from
    // then on.
    ExpectVec(head->localPosition(), headRest);
    EXPECT_TRUE(player->GetComponent<CharacterController>()->enabled());
    h.Step(2);
    EXPECT_TRUE(player->activeSelf());
}
