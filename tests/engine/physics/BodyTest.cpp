// Rigid bodies, joints and ignored pairs, stepped through the World's fixed step.

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Each test gets a fresh World with a floor. The floor's collider is kept so that a test can make
// a single crate ignore it.
class BodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Object* floor = Object::Create("Floor");
        floor->transform()->SetPosition({0, -1, 0});
        floorCollider = floor->AddComponent<BoxCollider>(Vector3::zero, Vector3(100, 2, 100)); // top at y = 0
    }

    // Runs whole fixed steps until the time is used up. Float rounding in the sum may add one more
    // step, so the tests leave slack in their limits.
    void StepSeconds(float s) {
        for (float t = 0; t < s; t += Time::kFixedDeltaTime) world.Step(Time::kFixedDeltaTime);
    }

    // A unit cube with its origin at the centre, so a crate at rest on the floor has y = 0.5.
    Rigidbody* Crate(const Vector3& at, float mass = 1.0f) {
        Object* o = Object::Create("Crate");
        o->transform()->SetPosition(at);
        o->AddComponent<BoxCollider>(Vector3::zero, Vector3::one);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    World world;
    BoxCollider* floorCollider = nullptr;
};

} // namespace

TEST_F(BodyTest, FallsUnderGravityAndRestsOnTheFloor) {
    Rigidbody* rb = Crate({0, 5, 0});
    StepSeconds(0.2f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    EXPECT_LT(rb->transform()->position().y, 5.0f);
    StepSeconds(3.0f);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
    // Queries see the body where it landed.
    RaycastHit hit;
    // The ray must meet the crate's top at y = 1, not the floor at 0, which shows that queries
    // follow the simulated pose.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.06f);
}

TEST_F(BodyTest, KinematicBodiesFollowTheirTransform) {
    Rigidbody* rb = Crate({0, 5, 0});
    rb->SetIsKinematic(true);
    StepSeconds(1.0f);
    EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-4f);
    // A kinematic body takes its pose from the transform, and the body's own position catches up
    // when the world steps.
    rb->transform()->SetPosition({3, 6, 0});
    StepSeconds(0.1f);
    EXPECT_NEAR(rb->position().x, 3.0f, 1e-4f);
    // Switched to dynamic it falls, launched with the velocity set meanwhile.
    rb->SetIsKinematic(false);
    // At 4 units a second, half a second carries it about 2 units along z; the limit of 1.5 leaves
    // room for losses.
    rb->SetVelocity({0, 0, 4});
    StepSeconds(0.5f);
    EXPECT_LT(rb->transform()->position().y, 6.0f);
    EXPECT_GT(rb->transform()->position().z, 1.5f);
}

TEST_F(BodyTest, ImpulseAtAPointPushesAndSpins) {
    Rigidbody* rb = Crate({0, 20, 0}, 2.0f);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    // An impulse acts at once, before any step: 10 / mass 2 = 5 along z. It is applied 0.5 above
    // the centre, which gives a turning impulse of 5 about x as well.
    rb->AddForceAtPosition({0, 0, 10}, {0, 20.5f, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f);
    EXPECT_GT(std::fabs(rb->angularVelocity().x), 1.0f);
    // The cap is set while the body already spins faster than that, and stepping has to bring the
    // spin down to it.
    rb->SetMaxAngularVelocity(0.5f);
    StepSeconds(0.1f);
    EXPECT_LE(rb->angularVelocity().magnitude(), 0.5f + 1e-3f);
}

TEST_F(BodyTest, IgnoredPairsPassThroughEachOther) {
    Rigidbody* rb = Crate({0, 2, 0});
    Physics::IgnoreCollision(rb->GetComponent<BoxCollider>(), floorCollider);
    StepSeconds(1.0f);
    EXPECT_LT(rb->transform()->position().y, -2.0f);

    // A second crate still lands, so the ignore holds for one pair of colliders and not for the
    // floor as a whole.
    Rigidbody* kept = Crate({5, 2, 0});
    StepSeconds(1.0f);
    EXPECT_NEAR(kept->transform()->position().y, 0.5f, 0.05f);
    // Destroying either side drops the pair.
    BoxCollider* collider = rb->GetComponent<BoxCollider>();
    // The arguments come in the opposite order from the IgnoreCollision call, as a pair has no
    // first or second side.
    EXPECT_TRUE(Physics::GetIgnoreCollision(floorCollider, collider));
    Object::Destroy(rb->object());
    world.Step(Time::kFixedDeltaTime);
    // The new crate must not inherit the ignored pair, even if it takes over the memory or id of
    // the destroyed one.
    Rigidbody* again = Crate({0, 2, 0});
    StepSeconds(1.0f);
    EXPECT_NEAR(again->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, JointHoldsTheAnchorAndRespectsTheTwistLimit) {
    // An anchored upper body and a free lower one hanging from it, joined at y = 10, twist about y.
    Object* upper = Object::Create("Upper");
    upper->transform()->SetPosition({0, 10, 0});
    upper->AddComponent<BoxCollider>(Vector3(0, 1, 0), Vector3(1, 2, 1));
    auto* anchorBody = upper->AddComponent<Rigidbody>();
    anchorBody->SetIsKinematic(true);

    Object* lower = Object::Create("Lower", upper->transform());
    lower->transform()->SetLocalPosition(Vector3::zero);
    lower->AddComponent<CapsuleCollider>(Vector3(0, -1.5f, 0), 0.4f, 3.0f);
    auto* rb = lower->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* joint = lower->AddComponent<CharacterJoint>();
    joint->SetConnectedBody(anchorBody);
    // With up as the twist axis, the twist limits of 25 degrees either way bound the yaw, which is
    // what the loop below measures.
    joint->SetAxis(Vector3::up);
    joint->SetSwingAxis(Vector3::right);
    joint->SetLowTwistLimit(-25.0f);
    joint->SetHighTwistLimit(25.0f);
    joint->SetSwing1Limit(48.0f);
    joint->SetSwing2Limit(48.0f);
    world.Step(Time::kFixedDeltaTime);

    // 20 radians a second over the 50 steps, one second in all, would be about three full turns.
    rb->SetAngularVelocity({0, 20, 0}); // would turn far past the limit unjointed
    float worst = 0.0f;
    for (int i = 0; i < 50; ++i) {
        world.Step(Time::kFixedDeltaTime);
        const Vector3 f = lower->transform()->forward();
        // The yaw is read from the forward vector: 0 along +z and positive towards +x. The largest
        // size seen is kept, so a brief overshoot is not missed.
        worst = std::max(worst, std::fabs(std::atan2(f.x, f.z) * Mathf::Rad2Deg));
        // The lower body's pivot is the joint's anchor, so it has to stay put while the body
        // turns.
        EXPECT_NEAR(Vector3::Distance(lower->transform()->position(), {0, 10, 0}), 0.0f, 0.05f);
    }
    // The lower bound shows that the joint really let the body twist, as a locked one would also
    // stay under 27. The upper bound allows 2 degrees of overshoot.
    EXPECT_GT(worst, 15.0f);
    EXPECT_LT(worst, 27.0f);
}

TEST_F(BodyTest, InterpolatedBodiesShowAPoseBetweenSteps) {
    Rigidbody* rb = Crate({0, 50, 0});
    rb->SetUseGravity(false);
    rb->SetInterpolation(true);
    rb->SetVelocity({10, 0, 0});
    world.Step(Time::kFixedDeltaTime); // one step: x = 0.2 at the step, shown one step behind
    const float afterStep = rb->position().x;
    // Half a step is too little time for another fixed step, so the simulated x stays at 0.2 while
    // the transform shows a point between 0 and 0.2, about halfway.
    world.Step(Time::kFixedDeltaTime * 0.5f);
    const float shown = rb->transform()->position().x;
    EXPECT_NEAR(afterStep, 0.2f, 1e-3f);
    EXPECT_GT(shown, 0.0f);
    EXPECT_LT(shown, afterStep);
}

TEST_F(BodyTest, NestedLimbsFallTogetherOntoTheFloor) {
    // A two-bone limb whose child bone is nested under the parent, both simulated and joined.
    Object* upper = Object::Create("UpLeg");
    upper->transform()->SetPosition({0, 12, 0});
    upper->AddComponent<CapsuleCollider>(Vector3(0, -2, 0), 0.5f, 4.0f);
    auto* upperBody = upper->AddComponent<Rigidbody>();
    upperBody->SetInterpolation(true);
    // The child bone has a body of its own but also hangs under the parent's transform. Writing
    // the parent's pose moves the child too, so both must still end up at their simulated world
    // poses.
    Object* lower = Object::Create("Leg", upper->transform());
    lower->transform()->SetLocalPosition({0, -4, 0});
    lower->AddComponent<CapsuleCollider>(Vector3(0, -2, 0), 0.5f, 4.0f);
    auto* lowerBody = lower->AddComponent<Rigidbody>();
    lowerBody->SetInterpolation(true);
    auto* knee = lower->AddComponent<CharacterJoint>();
    knee->SetConnectedBody(upperBody);
    // A sideways push on the lower bone makes the limb fold, so the knee is tested while bending
    // rather than in a straight drop.
    lowerBody->SetVelocity({3, 0, 0});
    // Three seconds in frames of 1/60, shorter than the fixed step of 0.02. Some calls therefore
    // run no physics step and just interpolate.
    for (int i = 0; i < 180; ++i) world.Step(1.0f / 60.0f);
    // The knee is found twice, as a point on the upper bone and as the lower bone's pivot. The gap
    // between them is how far the joint has stretched.
    const Vector3 kneeOnUpper = upper->transform()->TransformPoint({0, -4, 0});
    EXPECT_LT(Vector3::Distance(kneeOnUpper, lower->transform()->position()), 0.3f);
    EXPECT_LT(upper->transform()->position().y, 2.0f);
    EXPECT_GT(lower->transform()->position().y, -0.5f); // resting on the floor, not through it
}
