// Head and arm aiming on a bare rig whose bones an animation stand-in puts back to their rest
// pose every frame, so each pass bends the animated pose afresh.

#include "BotLook.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Object;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Rewrites every bone's rest rotation before the after-animation pass, as the animator does.
class RestPose : public engine::Behaviour {
public:
    // Holds the neck, head and arm where the rig has them. Spine and hand are left out, as nothing
    // here expects them to turn.
    std::vector<engine::Handle<Transform>> bones;

protected:
    void Update() override {
        // Without this reset a bend would be added on top of the last frame's bend, and the angles
        // would grow instead of settling.
        for (auto& b : bones)
            if (b) b->SetLocalRotation(Quaternion::identity);
    }
};

// A bone or gun left out of the rig stays null, so a test may only read the parts it asked for.
struct Rig {
    Object* bot = nullptr;
    Transform* neck = nullptr;
    Transform* head = nullptr;
    Transform* arm = nullptr;
    Transform* gun = nullptr;
    BotLook* look = nullptr;
};

// Pivot at the origin facing +z; the gun in the right hand points along +z at rest.
Rig MakeRig(bool withHead = true, bool withNeck = true, bool withGun = true) {
    // Local offsets add up to a neck at height 3.8, a head at 4.3, the right arm at (1.5, 3.4, 0)
    // and the gun at (1.5, -0.2, 0.8). Every rest rotation is identity, so world angles can be
    // compared with identity directly. Without a neck the head hangs from the spine, at height
    // 1.5.
    Rig r;
    r.bot = Object::Create("Bot1");
    auto* pose = r.bot->AddComponent<RestPose>();
    Transform* spine = Object::Create("mixamorig:Spine", r.bot->transform())->transform();
    spine->SetLocalPosition({0, 1, 0});
    Transform* headParent = spine;
    if (withNeck) {
        r.neck = Object::Create("mixamorig:Neck", spine)->transform();
        r.neck->SetLocalPosition({0, 2.8f, 0});
        headParent = r.neck;
        pose->bones.emplace_back(r.neck);
    }
    if (withHead) {
        r.head = Object::Create("mixamorig:Head", headParent)->transform();
        r.head->SetLocalPosition({0, 0.5f, 0});
        pose->bones.emplace_back(r.head);
    }
    r.arm = Object::Create("mixamorig:RightArm", spine)->transform();
    r.arm->SetLocalPosition({1.5f, 2.4f, 0});
    pose->bones.emplace_back(r.arm);
    Transform* hand = Object::Create("mixamorig:RightHand", r.arm)->transform();
    hand->SetLocalPosition({0, -3.6f, 0});
    if (withGun) {
        r.gun = Object::Create("BotGun", hand)->transform();
        r.gun->SetLocalPosition({0, 0, 0.8f});
    }
    // BotLook is given no references, so it goes on last, once the bones and the gun exist for it
    // to find.
    r.look = r.bot->AddComponent<BotLook>();
    return r;
}

// Rest is identity, so this angle is the whole bend in degrees. It has no sign, which is why tests
// also check the forward vector for the direction.
float BendOf(const Transform* bone) { return Quaternion::Angle(bone->localRotation(), Quaternion::identity); }

// A point 100 units from `from`, `degrees` to the right of +z on the level.
Vector3 Bearing(const Vector3& from, float degrees) {
    // 0 degrees gives +z, 90 gives +x, and a negative angle lies to the left.
    const float a = degrees * engine::Mathf::Deg2Rad;
    return from + 100.0f * Vector3(std::sin(a), 0, std::cos(a));
}

TEST(BotLookTest, LookToTheSideSettlesAtTheYawLimitSplitBetweenNeckAndHead) {
    engine::testkit::Harness h;
    Rig r = MakeRig();
    // One step lets the components start before a look or aim point is set.
    h.Step(1);
    // 90 degrees is asked for and 68 is the yaw limit. Neck and head turn about the same axis, so
    // their shares of 30.6 and 37.4 add up to 68 at the head.
    r.look->LookAt(Bearing(r.head->position(), 90.0f));
    h.StepSeconds(4.0f);
    EXPECT_NEAR(BendOf(r.neck), 68.0f * 0.45f, 0.05f);        // 30.6
    EXPECT_NEAR(BendOf(r.head), 68.0f * 0.55f, 0.05f);        // 37.4
    EXPECT_NEAR(Quaternion::Angle(r.head->rotation(), Quaternion::identity), 68.0f, 0.05f);
    EXPECT_GT(r.head->forward().x, 0.0f) << "turned to the right";
    EXPECT_NEAR(r.head->forward().y, 0.0f, 1e-4f);
    EXPECT_LT(BendOf(r.arm), 1e-3f) << "no aim mode: the arm stays as animated";
}

TEST(BotLookTest, LookStraightUpIsClampedToThePitchLimit) {
    engine::testkit::Harness h;
    Rig r = MakeRig();
    h.Step(1);
    // A point straight overhead asks for 90 degrees of pitch. The limit is 38, of which the neck
    // takes 17.1.
    r.look->LookAt(r.head->position() + Vector3(0, 50, 0));
    h.StepSeconds(4.0f);
    EXPECT_NEAR(Quaternion::Angle(r.head->rotation(), Quaternion::identity), 38.0f, 0.05f);
    EXPECT_NEAR(BendOf(r.neck), 38.0f * 0.45f, 0.05f);
    EXPECT_GT(r.head->forward().y, 0.0f) << "looks up";
}

TEST(BotLookTest, ALookPointAtTheHeadOrNoneEasesBackToStraightAhead) {
    engine::testkit::Harness h;
    Rig r = MakeRig();
    h.Step(1);
    // 60 degrees is inside the limit, so the neck heads for 27, and more than 20 after two seconds
    // shows a real turn to ease back from.
    r.look->LookAt(Bearing(r.head->position(), -60.0f));
    h.StepSeconds(2.0f);
    ASSERT_GT(BendOf(r.neck), 20.0f);
    // This point is only about 0.14 units from the head, too near to give a direction, and counts
    // as no look point.
    r.look->LookAt(r.head->position() + Vector3(0.1f, 0.1f, 0));
    h.StepSeconds(4.0f);
    EXPECT_LT(Quaternion::Angle(r.head->rotation(), Quaternion::identity), 0.01f);

    r.look->LookAt(Bearing(r.head->position(), 45.0f));
    h.StepSeconds(2.0f);
    r.look->LookForward();
    h.StepSeconds(4.0f);
    EXPECT_LT(Quaternion::Angle(r.head->rotation(), Quaternion::identity), 0.01f);
}

TEST(BotLookTest, RigWithoutNeckTurnsTheHeadByItsShareOnly) {
    engine::testkit::Harness h;
    Rig r = MakeRig(true, false);
    h.Step(1);
    r.look->LookAt(Bearing(r.head->position(), 90.0f));
    h.StepSeconds(4.0f);
    // The head keeps to its 0.55 share, 37.4 degrees, and does not make up for the missing neck.
    EXPECT_NEAR(Quaternion::Angle(r.head->rotation(), Quaternion::identity), 68.0f * 0.55f, 0.05f);
}

TEST(BotLookTest, ArmCorrectionConvergesOnTheModesShareAndLimit) {
    // Combat corrects the full offset up to 80 degrees. Scanning takes 0.55 of it up to 45: 60
    // gives 33, while 100 would give 55 and stops at 45.
    struct Case {
        const char* what;
        bool combat;
        float offset;
        float expected;
    } cases[] = {
        {"combat 30", true, 30.0f, 30.0f},
        {"combat 100 stops at the limit", true, 100.0f, 80.0f},
        {"scan 60 takes its share", false, 60.0f, 33.0f},
        {"scan 100 stops at its limit", false, 100.0f, 45.0f},
    };
    for (const Case& c : cases) {
        engine::testkit::Harness h;
        Rig r = MakeRig();
        h.Step(1);
        // The target is fixed from the gun's rest position. Turning the arm by 30 degrees carries
        // the gun about 0.4 units sideways, which over 100 units changes the bearing by roughly
        // 0.2 degrees, hence the looser tolerance on the gun's direction below.
        const Vector3 target = Bearing(r.gun->position(), c.offset);
        if (c.combat)
            r.look->AimAt(target);
        else
            r.look->AimLoose(target);
        h.StepSeconds(5.0f);
        EXPECT_NEAR(Quaternion::Angle(r.arm->rotation(), Quaternion::identity), c.expected, 0.1f) << c.what;
        // Only "combat 30" meets this; with a share or a limit in play the gun is not meant to
        // point at the target.
        if (c.expected == c.offset) {
            EXPECT_LT(Vector3::Angle(r.gun->forward(), (target - r.gun->position()).normalized()), 0.5f) << c.what;
        }
    }
}

TEST(BotLookTest, ATargetBehindOrRelaxingEasesTheArmBackToItsAnimatedPose) {
    engine::testkit::Harness h;
    Rig r = MakeRig();
    h.Step(1);
    r.look->AimAt(Bearing(r.gun->position(), 30.0f));
    h.StepSeconds(2.0f);
    ASSERT_GT(BendOf(r.arm), 25.0f);
    // At 150 degrees the target is given up, unlike the 100 degrees above, which still hold the
    // arm at its limit.
    r.look->AimAt(Bearing(r.gun->position(), 150.0f));
    h.StepSeconds(3.0f);
    EXPECT_LT(BendOf(r.arm), 0.2f);

    // The loose share of 40 degrees is 22, so 15 is passed well before the arm is told to relax.
    r.look->AimLoose(Bearing(r.gun->position(), 40.0f));
    h.StepSeconds(3.0f);
    ASSERT_GT(BendOf(r.arm), 15.0f);
    r.look->AimRelax();
    h.StepSeconds(4.0f);
    EXPECT_LT(BendOf(r.arm), 0.2f);
}

TEST(BotLookTest, WithoutAGunTheArmIsNeverCorrected) {
    engine::testkit::Harness h;
    Rig r = MakeRig(true, true, false);
    h.Step(1);
    r.look->LookAt(Bearing(r.head->position(), 90.0f));
    r.look->AimAt(Bearing(r.head->position(), 30.0f));
    h.StepSeconds(3.0f);
    // Exact equality, not a tolerance: the arm must not receive even a tiny correction, while the
    // neck still turns towards its 30.6 degrees.
    EXPECT_EQ(r.arm->localRotation(), Quaternion::identity);
    EXPECT_GT(BendOf(r.neck), 30.0f);
}

TEST(BotLookTest, WithoutAHeadNothingIsTouched) {
    engine::testkit::Harness h;
    Rig r = MakeRig(false);
    h.Step(1);
    // The neck stands in as the origin, since this rig has no head. The gun is present, so the
    // unbent arm shows that a missing head switches off aiming too.
    r.look->LookAt(Bearing(r.neck->position(), 90.0f));
    r.look->AimAt(Bearing(r.gun->position(), 30.0f));
    h.StepSeconds(2.0f);
    EXPECT_EQ(r.neck->localRotation(), Quaternion::identity);
    EXPECT_EQ(r.arm->localRotation(), Quaternion::identity);
}

} // namespace
