// Bullets in tiny hand-built rooms (a wall, a chair, a hider, the shooter with its gun), and the
// shared room-structure and character tests.

#include "Bullet.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <string>

using engine::Object;
using engine::Vector3;

namespace {

// The collider sits at the object's own centre, so `centre` and `size` give the world span
// directly: centre z 60 with depth 2 covers z 59 to 61.
Object* MakeBox(const std::string& name, const Vector3& centre, const Vector3& size) {
    Object* o = Object::Create(name);
    o->transform()->SetPosition(centre);
    o->AddComponent<engine::BoxCollider>(Vector3::zero, size);
    return o;
}

Object* MakeCharacter(const std::string& name, const Vector3& pivot) {
    Object* o = Object::Create(name);
    o->transform()->SetPosition(pivot);
    auto* cc = o->AddComponent<engine::CharacterController>();
    cc->SetHeight(14.0f);
    cc->SetRadius(2.0f);
    return o;
}

// A bullet at `from` flying along +z.
Bullet* Fire(const Vector3& from) {
    Object* o = Object::Create("Bullet");
    o->transform()->SetPosition(from);
    return o->AddComponent<Bullet>();
}

// Steps until the bullet is gone (at most `frames`); returns the object the seeker callback got.
std::string FlyUntilHit(engine::testkit::Harness& h, Bullet* bullet, int frames = 400) {
    std::string hit;
    // A callback set by the caller is kept; the caller then reads its own variable and gets an
    // empty string back from here.
    if (!bullet->onHitCb) bullet->onHitCb = [&hit](Object* target) { hit = target ? target->name() : "?"; };
    // The bullet destroys itself in flight, so the loop asks the handle, which turns false then,
    // and not the raw pointer.
    engine::Handle<Bullet> handle(bullet);
    for (int i = 0; i < frames && handle; ++i) h.Step(1);
    EXPECT_FALSE(handle) << "the bullet should be gone";
    return hit;
}

// The structure words count only at the start of the name and with exact case: "Wallpaper_Left"
// blocks, while "Floor_Wallpaper" and "room_wall" do not. An empty name or a null object blocks
// nothing.
TEST(BulletTest, BlocksShotByName) {
    struct Case {
        const char* name;
        bool structure;
    } cases[] = {
        {"Room_Wall_01", true},    {"Walls", true},          {"FrontDoor_2", true},     {"Door_Frame", true},
        {"Window_Glass", true},    {"Glass_WindowPane", true}, {"Wallpaper_Left", true}, {"Roof_Tiles", true},
        {"Wall_01", false},        {"BigWindow", false},     {"DoorFrame", false},      {"Floor_Wallpaper", false},
        {"RoomFloor", false},      {"_Room", false},         {"room_wall", false},      {"Chair_1", false},
        {"Sofa", false},           {"", false},
    };
    for (const Case& c : cases) {
        engine::testkit::Harness h;
        Object* o = Object::Create(c.name);
        EXPECT_EQ(Bullet::BlocksShot(o), c.structure) << '"' << c.name << '"';
    }
    EXPECT_FALSE(Bullet::BlocksShot(nullptr));
}

TEST(BulletTest, IsCharacterForControllersAndAnimatedRigs) {
    engine::testkit::Harness h;
    Object* player = MakeCharacter("Player", {0, 7, 0});
    Object* rig = Object::Create("Bot");
    rig->AddComponent<engine::Animator>();
    Object* bone = Object::Create("mixamorig:Hips", rig->transform());
    // The collider is on a child and the Animator on its parent, so IsCharacter has to look up the
    // hierarchy from the collider it is given.
    auto* boneCol = bone->AddComponent<engine::BoxCollider>();
    Object* chair = MakeBox("Chair_1", {0, 0, 20}, {4, 4, 4});

    EXPECT_TRUE(Bullet::IsCharacter(player->GetComponent<engine::CharacterController>()));
    EXPECT_TRUE(Bullet::IsCharacter(boneCol));
    EXPECT_FALSE(Bullet::IsCharacter(chair->GetComponent<engine::BoxCollider>()));
    EXPECT_FALSE(Bullet::IsCharacter(nullptr));
}

TEST(BulletTest, StopsAtAWallAndReportsIt) {
    engine::testkit::Harness h;
    MakeBox("Room_WallNorth", {0, 7, 60}, {100, 30, 2});
    Bullet* bullet = Fire({0, 7, 0});
    EXPECT_EQ(FlyUntilHit(h, bullet), "Room_WallNorth");
    EXPECT_TRUE(h.LogContains("[Bullet] Trúng mục tiêu: Room_WallNorth"));
}

// Both bullets fly the same line: the chair covers z 19 to 21 and the hider stands behind it at z
// 40. Only passThroughProps and the way the shot is set up differ.
TEST(BulletTest, PlayerBulletPassesFurnitureToTheHiderAndASeekerBulletStopsOnIt) {
    engine::testkit::Harness h;
    MakeBox("Chair_1", {0, 7, 20}, {6, 10, 2});
    MakeCharacter("Hider", {0, 7, 40});
    Object* shooter = MakeCharacter("Shooter", {0, 7, -6});

    Bullet* player = Fire({0, 7, 0});
    player->passThroughProps = true;
    // No callback is set here, so FlyUntilHit installs the one that records the name.
    player->Init(nullptr, shooter->transform());
    EXPECT_EQ(FlyUntilHit(h, player), "Hider");

    Bullet* seeker = Fire({0, 7, 0});
    std::string hit;
    seeker->InitShot(shooter->transform(), [&hit](Object* target) { hit = target->name(); });
    // The result is ignored because this shot reports to the lambda passed to InitShot.
    FlyUntilHit(h, seeker);
    EXPECT_EQ(hit, "Chair_1");
}

TEST(BulletTest, NeverStopsOnItsShooterOrTheGunInItsHand) {
    engine::testkit::Harness h;
    Object* shooter = Object::Create("Shooter");
    // The shooter's own box covers z 9 to 11 and the gun's z 19 to 21, both across the path to the
    // wall. The gun is a grandchild of the shooter, so the exemption must reach below direct
    // children.
    shooter->AddComponent<engine::BoxCollider>(Vector3(0, 7, 10), Vector3(4, 4, 2));
    Object* hand = Object::Create("mixamorig:RightHand", shooter->transform());
    Object* gun = Object::Create("BotGun", hand->transform());
    gun->transform()->SetPosition({0, 7, 20});
    gun->AddComponent<engine::BoxCollider>(Vector3::zero, Vector3(4, 4, 2));
    MakeBox("Room_WallNorth", {0, 7, 60}, {100, 30, 2});

    Bullet* bullet = Fire({0, 7, 0});
    std::string hit;
    bullet->InitShot(shooter->transform(), [&hit](Object* target) { hit = target->name(); });
    FlyUntilHit(h, bullet);
    EXPECT_EQ(hit, "Room_WallNorth");

    // A shooter destroyed while its bullet flies leaves no owner; the bullet flies on.
    Bullet* orphan = Fire({0, 7, 0});
    std::string orphanHit;
    orphan->InitShot(shooter->transform(), [&orphanHit](Object* target) { orphanHit = target->name(); });
    // Destroyed after InitShot was given its transform but before the first step, so the bullet
    // must not rely on that transform staying alive.
    Object::Destroy(shooter);
    FlyUntilHit(h, orphan);
    EXPECT_EQ(orphanHit, "Room_WallNorth");
}

TEST(BulletTest, WithNothingInTheWayExpiresAfterItsLife) {
    engine::testkit::Harness h;
    Bullet* bullet = Fire({0, 7, 0});
    engine::Handle<Bullet> handle(bullet);
    engine::Handle<engine::Transform> tf(bullet->transform());
    float lastZ = 0.0f;
    int frames = 0;
    // The frame cap ends the loop even if the bullet never expires.
    while (handle && frames < 400) {
        h.Step(1);
        ++frames;
        // After the last step the transform is gone, so lastZ keeps the position from the step
        // before.
        if (tf) lastZ = tf->position().z;
    }
    EXPECT_FALSE(handle);
    EXPECT_NEAR(frames * h.dt(), 3.0f, 2.0f * h.dt());
    // 480 is 3 seconds at 160 units per second; the tolerance is one frame of travel, since the
    // final move may go unseen.
    EXPECT_NEAR(lastZ, 480.0f, 160.0f * h.dt() + 0.01f);
    // Expiry is silent: only a hit may write a bullet line to the log.
    EXPECT_FALSE(h.LogContains("[Bullet]"));
}

// The chairs cover x -0.7 to -0.1 and 0.1 to 0.7, with near faces both at z 19. The bullet flies
// at x 0 through the gap between them, so it meets them only by its own thickness, and both at the
// same distance.
TEST(BulletTest, OfTwoHitsAtOneDistanceTheFirstReportedWins) {
    engine::testkit::Harness h;
    MakeBox("Chair_A", {-0.4f, 7, 20}, {0.6f, 4, 2});
    MakeBox("Chair_B", {0.4f, 7, 20}, {0.6f, 4, 2});
    Bullet* bullet = Fire({0, 7, 0});
    EXPECT_EQ(FlyUntilHit(h, bullet), "Chair_A");
}

} // namespace
