// Character movement on tiny hand-built worlds, at the game's scale: a 14-unit character with a
// 2.5 radius, pivot at the soles.

#include "TestMeshes.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

BoxCollider* Box(const char* name, const Vector3& position, const Vector3& size,
                 const Quaternion& rotation = Quaternion::identity) {
    Object* o = Object::Create(name);
    o->transform()->SetPositionAndRotation(position, rotation);
    return o->AddComponent<BoxCollider>(Vector3::zero, size);
}

// Each test starts with a fresh World, a wide floor and one character just above it. The vertical
// speed vy outlives a single Walk, so the tests that repeat a walk in a loop set it back to zero.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Box("Floor", {0, -1, 0}, {400, 2, 400}); // top at y = 0
        cc = MakeCharacter("Player", {0, 0.05f, 0});
    }

    // A centre at half the height puts the bottom of the capsule at the object's origin, so
    // pos().y reads directly as the height of the soles.
    CharacterController* MakeCharacter(const char* name, const Vector3& at) {
        Object* o = Object::Create(name);
        o->transform()->SetPosition(at);
        auto* c = o->AddComponent<CharacterController>();
        c->SetHeight(14.0f);
        c->SetRadius(2.5f);
        c->SetCenter({0, 7, 0});
        c->SetStepOffset(4.5f);
        c->SetSlopeLimit(45.0f);
        return c;
    }

    Vector3 pos() const { return cc->transform()->position(); }

    // Walks like the game: gravity through the controller, `velocity` horizontally.
    void Walk(const Vector3& velocity, float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            // On the ground the fall speed is held small so that it does not build up, but not at
            // zero. With gravity added, each frame still presses down by about 3.17 / 60 = 0.05
            // units, which keeps the contact that isGrounded reports.
            if (cc->isGrounded() && vy < 0) vy = -2.0f;
            vy -= 70.0f * kDt;
            cc->Move((velocity + Vector3::up * vy) * kDt);
        }
    }

    World world;
    CharacterController* cc = nullptr;
    float vy = 0.0f;
};

} // namespace

TEST_F(ControllerTest, FallsAndReportsGrounded) {
    cc->transform()->SetPosition({0, 30, 0});
    // A small move in mid-air must not count as grounded. The fall of 30 units then takes about
    // 0.93 seconds at 70 units per second squared, well within the two given.
    cc->Move({0, -0.1f, 0});
    EXPECT_FALSE(cc->isGrounded());
    Walk(Vector3::zero, 2.0f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & kCollisionBelow);
    EXPECT_NEAR(pos().y, 0.0f, 0.1f);
}

TEST_F(ControllerTest, WalkingIntoAWallSlidesAlongIt) {
    Box("Wall", {20, 10, 0}, {2, 20, 200}); // face at x = 19
    // The diagonal is normalised first, so the speed is 12 in all and about 8.5 along each axis.
    // The wall is reached after about two of the three seconds.
    Walk(Vector3(1, 0, 1).normalized() * 12.0f, 3.0f);
    // The origin stops one radius short of the wall's face.
    EXPECT_NEAR(pos().x, 19.0f - 2.5f, 0.15f);
    EXPECT_GT(pos().z, 14.0f); // it kept going along the wall
    EXPECT_NEAR(pos().y, 0.0f, 0.1f);
    EXPECT_TRUE(cc->collisionFlags() & kCollisionSides);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(ControllerTest, ClimbsStepsUpToTheStepOffset) {
    struct Case {
        float riser;
        bool climbs;
    };
    // The two heights lie either side of the step offset of 4.5.
    for (const Case c : {Case{4.0f, true}, Case{5.0f, false}}) {
        SCOPED_TRACE(c.riser);
        BoxCollider* step = Box("Step", {0, c.riser / 2, 20}, {40, c.riser, 20}); // front face at z = 10
        cc->transform()->SetPosition({0, 0.05f, 0});
        vy = 0;
        // Two seconds at 12 is 24 units, enough to get well onto the step, which runs from z = 10
        // to 30.
        Walk(Vector3::forward * 12.0f, 2.0f);
        if (c.climbs) {
            EXPECT_NEAR(pos().y, c.riser, 0.1f);
            EXPECT_GT(pos().z, 12.0f);
        } else {
            EXPECT_NEAR(pos().y, 0.0f, 0.1f);
            // When blocked, the capsule touches the front face with its centre one radius before
            // it, at 7.5.
            EXPECT_LT(pos().z, 10.0f - 2.5f + 0.01f);
        }
        // The step has to go before the next case, whose step stands in the same place.
        Object::Destroy(step->object());
    }
}

TEST_F(ControllerTest, RefusesSlopesSteeperThanTheLimit) {
    struct Case {
        float degrees;
        bool climbs;
    };
    // The two angles lie either side of the 45 degree limit.
    for (const Case c : {Case{30.0f, true}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        // A thick slab tilted about x so its top climbs towards +z from the floor at z = 10.
        const float a = c.degrees * Mathf::Deg2Rad;
        // This is the normal of the slab's top, and the next vector points up the slope. At 30
        // degrees they are (0, 0.866, -0.5) and (0, 0.5, 0.866).
        const Vector3 up(0, std::cos(a), -std::sin(a));
        const Vector3 along(0, std::sin(a), std::cos(a));
        // Going half the length up the slope and half the thickness down from the top gives the
        // box's centre. The lower edge of the top then meets the floor exactly at z = 10.
        const Vector3 centre = Vector3(0, 0, 10) + along * 30.0f - up * 5.0f;
        // A positive pitch turns forward down, so the angle is negated to make the slab rise
        // towards +z.
        BoxCollider* slope = Box("Slope", centre, {40, 10, 60}, Quaternion::AngleAxis(-c.degrees, Vector3::right));
        cc->transform()->SetPosition({0, 0.05f, 0});
        vy = 0;
        Walk(Vector3::forward * 12.0f, 2.5f);
        if (c.climbs) {
            EXPECT_GT(pos().y, 5.0f);
        } else {
            EXPECT_LT(pos().y, 1.0f);
            EXPECT_LT(pos().z, 10.0f);
        }
        Object::Destroy(slope->object());
        world.Step(kDt);
    }
}

TEST_F(ControllerTest, TeleportsWhenMovedWhileDisabled) {
    cc->SetEnabled(false);
    // While disabled, Move does nothing and reports no contact. The ray below passes through the
    // character's place and finds nothing, so its collider has left the queries as well.
    EXPECT_EQ(cc->Move({5, 0, 0}), kCollisionNone);
    EXPECT_NEAR(pos().x, 0.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({-20, 7, 0}, Vector3::right));
    cc->transform()->SetPosition({50, 0.05f, 50});
    // Enabling must take up the transform's new place. If the old position were kept, the ray at z
    // = 50 would miss and the walk would start from the wrong point.
    cc->SetEnabled(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({30, 7, 50}, Vector3::right, hit));
    EXPECT_EQ(hit.collider, cc);
    Walk(Vector3::right * 6.0f, 0.5f);
    // 6 units a second for half a second is 3 units, from 50 to 53.
    EXPECT_NEAR(pos().x, 53.0f, 0.2f);
    EXPECT_NEAR(pos().z, 50.0f, 1e-3f);
}

TEST_F(ControllerTest, IgnoresItsOwnCollidersButNotOtherCharacters) {
    Object* gun = Object::Create("Gun", cc->transform());
    // The gun reaches from z = 1 to 5, out past the capsule's radius of 2.5, so it would stand in
    // the way of its own character if it counted as an obstacle.
    gun->transform()->SetLocalPosition({0, 7, 3});
    gun->AddComponent<BoxCollider>(Vector3::zero, Vector3(1, 1, 4));
    CharacterController* other = MakeCharacter("Bot", {0, 0.05f, 20});
    Walk(Vector3::forward * 12.0f, 2.0f);
    // Two characters touch when their centres are two radii apart: 20 - 5 = 15. The one walked
    // into is not pushed.
    EXPECT_NEAR(pos().z, 20.0f - 5.0f, 0.2f);
    EXPECT_NEAR(other->transform()->position().z, 20.0f, 1e-4f);
}

TEST_F(ControllerTest, PassesCollidersItIgnores) {
    BoxCollider* wall = Box("Wall", {0, 10, 10}, {40, 20, 2});
    Physics::IgnoreCollision(cc, wall);
    // The pair is asked for in the opposite order from the call above, and the answer must be the
    // same.
    EXPECT_TRUE(Physics::GetIgnoreCollision(wall, cc));
    Walk(Vector3::forward * 12.0f, 2.0f);
    EXPECT_GT(pos().z, 20.0f);
    // Passing false restores the pair, and the same walk must now stop at 9 - 2.5 = 6.5 in front
    // of the wall.
    Physics::IgnoreCollision(cc, wall, false);
    cc->transform()->SetPosition({0, 0.05f, 0});
    Walk(Vector3::forward * 12.0f, 2.0f);
    EXPECT_LT(pos().z, 9.0f - 2.5f + 0.01f);
}

TEST_F(ControllerTest, CapsuleScalesWithTheTransform) {
    // Half scale halves the capsule as well: radius 1.25 and height 7. The distance kept from the
    // wall shrinks with it.
    cc->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    Box("Wall", {10, 10, 0}, {2, 20, 40}); // face at x = 9
    Walk(Vector3::right * 12.0f, 2.0f);
    EXPECT_NEAR(pos().x, 9.0f - 1.25f, 0.1f);
    Vector3 bottom, top;
    float r;
    cc->WorldCapsule(bottom, top, r);
    EXPECT_NEAR(r, 1.25f, 1e-4f);
    // WorldCapsule returns the centres of the two end spheres, not the tips, so they lie the
    // height less two radii apart: 7 - 2.5 = 4.5.
    EXPECT_NEAR(top.y - bottom.y, 7.0f - 2.5f, 1e-3f);
}

TEST(ControllerMeshTest, WalksAcrossMeshFloorsAndUpMeshRamps) {
    World world;
    Object* floor = Object::Create("Floor");
    floor->transform()->SetLocalScale({20, 1, 20}); // 200 × 200 of small triangles, top at y = 0
    floor->AddComponent<MeshCollider>(testmeshes::Plane());
    Object* ramp = Object::Create("Ramp");
    const float a = 25.0f * Mathf::Deg2Rad;
    // Built like the slab in the slope test: 20 up the slope and 2 down from the top, half of the
    // 40 by 4 scale, so the ramp's top starts at floor level at z = 30.
    ramp->transform()->SetPositionAndRotation(Vector3(0, 0, 30) + Vector3(0, std::sin(a), std::cos(a)) * 20.0f -
                                                  Vector3(0, std::cos(a), -std::sin(a)) * 2.0f,
                                              Quaternion::AngleAxis(-25.0f, Vector3::right));
    ramp->transform()->SetLocalScale({30, 4, 40});
    ramp->AddComponent<MeshCollider>(testmeshes::Cube());

    Object* o = Object::Create("Player");
    o->transform()->SetPosition({0, 0.05f, 0});
    auto* cc = o->AddComponent<CharacterController>();
    cc->SetHeight(14.0f);
    cc->SetRadius(2.5f);
    cc->SetCenter({0, 7, 0});
    cc->SetStepOffset(4.0f);
    float vy = 0;
    for (int i = 0; i < 120; ++i) {
        if (cc->isGrounded() && vy < 0) vy = -2;
        vy -= 70.0f * kDt;
        cc->Move((Vector3::forward * 12.0f + Vector3::up * vy) * kDt);
        // The first frames are left out while the character settles. After that each frame before
        // the ramp must stay grounded and level, so a catch on an edge between triangles fails at
        // the frame where it happens.
        if (i > 5 && o->transform()->position().z < 25.0f) {
            ASSERT_TRUE(cc->isGrounded()) << "frame " << i;
            ASSERT_NEAR(o->transform()->position().y, 0.0f, 0.1f) << "frame " << i;
        }
    }
    // 120 frames at 12 units a second make 24 units, so nothing was lost on the way across the
    // mesh.
    EXPECT_NEAR(o->transform()->position().z, 24.0f, 0.5f);
    // Another two seconds reach about 18 units past the foot of the ramp if no speed is lost, a
    // rise of about 8.4 at 25 degrees. The check for more than 5 allows for slowing down.
    for (int i = 0; i < 120; ++i) {
        if (cc->isGrounded() && vy < 0) vy = -2;
        vy -= 70.0f * kDt;
        cc->Move((Vector3::forward * 12.0f + Vector3::up * vy) * kDt);
    }
    EXPECT_GT(o->transform()->position().y, 5.0f);
    EXPECT_TRUE(cc->isGrounded());
}
