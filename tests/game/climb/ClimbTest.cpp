// Wall climbing with the game's own player in the living room: what counts as a wall, the climb
// states and their buttons, the pauses, a chosen pose that the climber leaves alone, and the drop
// to the ground that the seekers call.

#include "ClimbFixture.h"

#include "CameraController.h"
#include "GameModeManager.h"
#include "JoystickMover.h"

#include "Assets/Characters/CharacterFactory.h"

#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Image.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using namespace climbtest;

namespace {

// NaN cannot be mistaken for a real height or angle. It has to be tested with std::isnan, because
// NaN compares unequal even to itself.
constexpr float kSkip = std::numeric_limits<float>::quiet_NaN();

// A slab 20 wide and 30 long whose top face rises from the floor at z = zFoot away from the
// player (towards −z), its normal `steepness` degrees from straight up.
Object* Slope(const std::string& name, float zFoot, float steepness, Transform* parent = nullptr) {
    constexpr float kLength = 30.0f, kThick = 0.4f;
    const Quaternion q = Quaternion::Euler(steepness, 0.0f, 0.0f);
    // At 30 degrees, along is (0, 0.5, -0.87) and normal is (0, 0.87, 0.5): the slab climbs away
    // from the player and its face leans back towards it. At 90 degrees along points straight up
    // and the slab is a wall.
    const Vector3 along = q * Vector3::back, normal = q * Vector3::up;
    Object* o = Object::Create(name, parent);
    // The centre lies half a length up the slope and half a thickness under the top face. That
    // puts the face's lower edge exactly on the floor at zFoot, whatever the angle.
    o->transform()->SetPositionAndRotation(Vector3(kSpawn.x, kFloorY, zFoot) + along * (kLength * 0.5f) -
                                               normal * (kThick * 0.5f),
                                           q);
    o->transform()->SetLocalScale({20.0f, kThick, kLength});
    o->AddComponent<MeshFilter>(Primitives::GetMesh(PrimitiveType::Cube));
    o->AddComponent<MeshRenderer>();
    o->AddComponent<BoxCollider>();
    return o;
}

// The lowest wall probe of the player at kSpawn facing −z reaches `o`.
bool LowestProbeReaches(const ClimbWorld& w, const Object* o) {
    const auto* cc = w.player->GetComponent<CharacterController>();
    // The controller's lower end, from its centre and half its height. With a pivot at 7, a centre
    // of 0 and a height of 14 it is 0, and the probe starts at its fraction of 14 above that.
    const float bottom = w.tf()->position().y + cc->center().y - cc->height() * 0.5f;
    const Vector3 origin(kSpawn.x, bottom + cc->height() * WallClimber::kProbeHeights[0], kSpawn.z);
    // Looks through all hits and not just the nearest, so the player's own collider or anything
    // else in between cannot hide the object being looked for.
    for (const RaycastHit& hit : Physics::RaycastAll(origin, Vector3::back, w.climber->wallCheckDistance))
        if (hit.collider && hit.collider->transform()->IsChildOf(o->transform())) return true;
    return false;
}

} // namespace

TEST(ClimbTest, WhatCountsAsAWall) {
    struct Case {
        const char* name;
        Vector3 pivot;
        // Builds what stands in front of the player; returns it (null: nothing built).
        std::function<Object*()> build;
        // Goes into climbAnySurface. When it is false, an untagged slab is refused even at a
        // climbable angle, while the room's own south wall still counts.
        bool anySurface;
        bool climbable;
    };
    const Vector3 open = kSpawn;
    // 1.5 in front of the spawn. The ramp at 30 degrees starts nearer, at 0.2, because its face is
    // still low where it begins and a probe meets it only further on.
    const float ahead = kSpawn.z - 1.5f;
    const std::vector<Case> cases = {
        {"open floor", open, [] { return nullptr; }, true, false},
        {"the room's south wall", kAtSouthWall, [] { return nullptr; }, true, true},
        {"the south wall, tags only", kAtSouthWall, [] { return nullptr; }, false, true},
        {"a ramp 30 degrees from flat", open, [] { return Slope("Ramp", kSpawn.z - 0.2f, 30.0f); }, true, false},
        {"furniture at 60 degrees", open, [ahead] { return Slope("Shelf", ahead, 60.0f); }, true, true},
        {"furniture at 60 degrees, tags only", open, [ahead] { return Slope("Shelf", ahead, 60.0f); }, false,
         false},
        {"an upright slab tagged Ground", open,
         [ahead] {
             // Upright and in reach, so the tag alone has to rule it out.
             Object* o = Slope("Board", ahead, 90.0f);
             o->SetTag("Ground");
             return o;
         },
         true, false},
        {"an upright trigger", open,
         [ahead] {
             // Same slab as a solid wall would be. Being a trigger is the only difference.
             Object* o = Slope("Zone", ahead, 90.0f);
             o->GetComponent<BoxCollider>()->SetIsTrigger(true);
             return o;
         },
         true, false},
        {"a box under an animated rig", open,
         [ahead] {
             // The Animator sits on the parent and the collider on the child, so the climber has
             // to look up the hierarchy to refuse it.
             Object* rig = Object::Create("Rig");
             rig->AddComponent<Animator>();
             return Slope("Prop", ahead, 90.0f, rig->transform());
         },
         true, false},
        {"a bot", open,
         [] {
             Object* tmpl = CharacterFactory::CreateBotTemplate();
             Object* bot = Object::Instantiate(tmpl, kSpawn + Vector3(0.0f, 0.0f, -3.5f), Quaternion::identity);
             bot->SetActive(true);
             // The template is needed only for making the copy. Destroying it leaves one bot in
             // front of the player.
             Object::Destroy(tmpl);
             return bot;
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own room, built before the obstacle is added to it.
        ClimbWorld w(c.pivot);
        const Object* built = c.build();
        w.climber->climbAnySurface = c.anySurface;
        if (built) {
            w.h.Step(1);
            // Without this check, an obstacle that was simply out of reach would pass as one that
            // was refused.
            EXPECT_TRUE(LowestProbeReaches(w, built)) << "the probe meets it";
        }
        w.h.Step(1);
        // The same wall and the same position, but no round yet. Only Hunt, called next, may bring
        // the buttons up.
        EXPECT_FALSE(w.ButtonsShown()) << "no buttons outside a hide round";
        w.Hunt();
        w.h.Step(1);
        EXPECT_EQ(w.ButtonsShown(), c.climbable);
        // A wall in reach blocks rotation even before the player has attached to it.
        EXPECT_EQ(w.climber->BlocksRotation(), c.climbable);
    }
}

TEST(ClimbTest, ButtonsAreBuiltInTheRightHandColumn) {
    ClimbWorld w;
    EXPECT_TRUE(w.h.LogContains("[WallClimber] Ready (character=True)."));
    Object* canvas = w.Canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->transform()->parent()->object()->name(), "InGameHideCanvas");
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->sortingOrder, 7);
    struct Row {
        const char* name;
        float y;
        float arrowTurn;
    };
    for (const Row& r : {Row{"ClimbUp", 340.0f, 0.0f}, Row{"ClimbDown", 160.0f, 180.0f}}) {
        SCOPED_TRACE(r.name);
        Transform* b = canvas->transform()->Find(r.name);
        ASSERT_NE(b, nullptr);
        auto* rt = b->object()->GetComponent<RectTransform>();
        EXPECT_EQ(rt->anchorMin(), Vector2(1.0f, 0.0f));
        EXPECT_EQ(rt->pivot(), Vector2(1.0f, 0.5f));
        // Anchored to the bottom right corner with the pivot on the button's right edge, so that
        // edge stays 70 from the side of the canvas. At 150 high, Up covers 265 to 415 and Down 85
        // to 235, which leaves 30 between them.
        EXPECT_EQ(rt->anchoredPosition(), Vector2(-70.0f, r.y));
        EXPECT_EQ(rt->sizeDelta(), Vector2(150.0f, 150.0f));
        Transform* arrow = b->Find("Arrow");
        ASSERT_NE(arrow, nullptr);
        // The arrow lies on top of its button. If it took raycasts, a press on it would not land
        // on the button itself.
        EXPECT_FALSE(arrow->object()->GetComponent<Image>()->raycastTarget);
        // DeltaAngle wraps around, so a turn stored as 359.999 still counts as 0.
        EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(arrow->localEulerAngles().z, r.arrowTurn)), 0.0f, 0.01f);
    }
}

TEST(ClimbTest, StatesAndButtons) {
    struct Case {
        const char* name;
        Vector3 pivot;
        // True puts the player on the wall before the buttons under test are pressed, so the
        // height change is that of climbing alone.
        bool startOnWall;
        bool chasePlayer;
        bool up, down;
        WallClimber::State state;
        bool shown;
        float dy; // change of the pivot's height over one second; kSkip: not checked
        int pose;
    };
    const Vector3 high = kAtSouthWall + Vector3(0.0f, 12.0f, 0.0f);
    // 8 units a second over 59 of the 60 frames, about 7.87.
    const float climbed = 8.0f * (1.0f - 1.0f / 60.0f); // the attaching frame does not move
    const std::vector<Case> cases = {
        {"Up next to a wall attaches and climbs", kAtSouthWall, false, true, true, false, WallClimber::State::OnWall,
         true, climbed, 1},
        {"Up in the open does nothing", kSpawn, false, true, true, false, WallClimber::State::Grounded, false, 0.0f, 0},
        {"on the wall nothing held keeps the height", high, true, true, false, false, WallClimber::State::OnWall,
         true, 0.0f, 1},
        {"both buttons keep the height", high, true, true, true, true, WallClimber::State::OnWall, true, 0.0f, 1},
        {"a seek round has no buttons", kAtSouthWall, false, false, true, false, WallClimber::State::Grounded, false,
         0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClimbWorld w(c.pivot);
        // The game's joystick mover runs in the same frames, so the expected heights hold only if
        // it leaves a climbing player alone.
        Object::Create("Mover")->AddComponent<JoystickMover>();
        w.h.Step(1);
        // Frames have already run since the world was built, so the pivot is put back on its exact
        // start.
        w.Place(c.pivot);
        w.Hunt(c.chasePlayer);
        if (c.startOnWall) {
            // One frame of Up attaches without moving. After the release nothing is held, and the
            // height read below is still the starting one.
            w.Press("ClimbUp");
            w.h.Step(1);
            w.Release("ClimbUp");
            ASSERT_TRUE(w.climber->IsOnWall());
        }
        if (c.up) w.Press("ClimbUp");
        if (c.down) w.Press("ClimbDown");
        // Read after any attaching and before the counted frames, so it is the base for dy.
        const float y0 = w.Height();
        w.h.Step(60);
        EXPECT_EQ(w.climber->CurrentState(), c.state);
        EXPECT_EQ(w.ButtonsShown(), c.shown);
        if (!std::isnan(c.dy)) {
            EXPECT_NEAR(w.Height() - y0, c.dy, 0.05f);
        }
        EXPECT_EQ(w.Pose(), c.pose);
    }
}

TEST(ClimbTest, DownFromTwelveUpDescendsAtEightAndLetsGoWithinNine) {
    ClimbWorld w;
    Object::Create("Mover")->AddComponent<JoystickMover>();
    w.h.Step(1);
    w.Hunt();
    // The pivot starts at 19. Losing 8/60 a frame, it needs about 75 frames to come down to 9.
    w.Place(kAtSouthWall + Vector3(0.0f, 12.0f, 0.0f));
    w.Press("ClimbUp");
    w.h.Step(1);
    w.Release("ClimbUp");
    ASSERT_TRUE(w.climber->IsOnWall());

    w.Press("ClimbDown");
    std::vector<float> onWall{w.Height()};
    // The limit of 200 frames is far above the 75 or so needed, and turns a climber that never
    // lets go into a failed check instead of an endless loop.
    for (int i = 0; i < 200 && w.climber->IsOnWall(); ++i) {
        w.h.Step(1);
        // Heights are kept only while the player is still attached. The frame that lets go also
        // puts the player down, and its jump would spoil the per-frame check.
        if (w.climber->IsOnWall()) onWall.push_back(w.Height());
    }
    ASSERT_FALSE(w.climber->IsOnWall()) << "let go";
    for (size_t i = 1; i < onWall.size(); ++i) EXPECT_NEAR(onWall[i - 1] - onWall[i], 8.0f / 60.0f, 1e-3f) << i;
    // The last height seen on the wall is above 9 and one more step would take it to 9 or below.
    // Together the two checks pin the release to a single frame. The 9 is the pivot's height, 2
    // above standing.
    const float last = onWall.back() - kFloorY;
    EXPECT_GT(last, 9.0f) << "no sooner than within 9";
    EXPECT_LE(last - 8.0f / 60.0f, 9.0f + 1e-3f) << "in the first frame within 9";
    w.h.Step(1);
    EXPECT_NEAR(w.Height(), kAtSouthWall.y, 0.3f) << "on the floor";
    EXPECT_EQ(w.Pose(), 0);
}

TEST(ClimbTest, TheRoundEndingOnTheWallPutsThePlayerDown) {
    ClimbWorld w;
    w.Hunt();
    w.Place(kAtSouthWall + Vector3(0.0f, 12.0f, 0.0f));
    w.Press("ClimbUp");
    w.h.Step(10);
    ASSERT_TRUE(w.climber->IsOnWall());
    // Only the seekers' state changes here. The climber has to notice the end of the round by
    // itself in its next update.
    BotSeekAccess::Stop(*w.seek);
    w.h.Step(1);
    EXPECT_EQ(w.climber->CurrentState(), WallClimber::State::Grounded);
    // After a single frame the player is already down from a height of about 20, so it is placed
    // on the ground and does not fall there.
    EXPECT_NEAR(w.Height(), kAtSouthWall.y, 0.3f);
    EXPECT_EQ(w.Pose(), 0);
    EXPECT_FALSE(w.ButtonsShown());
}

TEST(ClimbTest, FrozenAndScoutFramesPauseTheClimbOnTheWall) {
    struct Pause {
        // Two unrelated ways to pause, behind one on and off switch, so the same checks run for
        // both.
        const char* name;
        // Adds what pauses the climber; returns the switch.
        std::function<std::function<void(bool)>()> add;
    };
    const std::vector<Pause> pauses = {
        {"frozen by the seekers",
         [] {
             auto* gmm = Object::Create("GameMode")->AddComponent<GameModeManager>();
             return std::function<void(bool)>([gmm](bool on) { gmm->SetPlayerFrozen(on); });
         }},
        {"the scout view",
         [] {
             auto* cam = engine::Camera::main()->object()->AddComponent<CameraController>();
             return std::function<void(bool)>([cam](bool on) { cam->SetFreeLook(on); });
         }},
    };
    for (const Pause& p : pauses) {
        SCOPED_TRACE(p.name);
        std::function<void(bool)> pause;
        // The pausing component has to exist before the climber is added, so it is made in the
        // callback that the world runs in between.
        ClimbWorld w(kAtSouthWall, 180.0f, [&] { pause = p.add(); });
        w.Place(kAtSouthWall);
        w.Hunt();
        // Up is never released by the test. It is still pressed when the pause begins, and the
        // last check depends on that.
        w.Press("ClimbUp");
        w.h.Step(30);
        ASSERT_TRUE(w.climber->IsOnWall());
        pause(true);
        // Taken before a paused frame has run, so even one frame of climbing, 0.13, would break
        // the tolerance.
        const float y = w.Height();
        w.h.Step(30);
        EXPECT_TRUE(w.climber->IsOnWall()) << "still on the wall";
        EXPECT_NEAR(w.Height(), y, 1e-3f) << "not moving, not falling";
        EXPECT_FALSE(w.ButtonsShown());
        EXPECT_FLOAT_EQ(w.Speed(), 0.0f);
        pause(false);
        // Half a second with Up still held would add about 4 units, so an unchanged height shows
        // that the press did not survive the pause.
        w.h.Step(30);
        EXPECT_TRUE(w.ButtonsShown());
        EXPECT_NEAR(w.Height(), y, 1e-3f) << "the held button was released by the pause";
    }
}

TEST(ClimbTest, AChosenPoseIsNeverOverwritten) {
    struct Case {
        const char* name;
        int slot; // -1: no pose chosen
        // Expected animator poses while clinging, away from the wall but still in the climbing
        // state, and after letting go.
        int onWall, offWall, down;
    };
    // Without a choice the climber uses 1 on the wall and 0 elsewhere. Slot index 0 sets 4, which
    // is neither of these, so any overwriting shows.
    for (const Case& c : {Case{"no pose chosen", -1, 1, 0, 0}, Case{"Slot1 chosen", 0, 4, 4, 4}}) {
        SCOPED_TRACE(c.name);
        PoseSelectorUI* pose = nullptr;
        ClimbWorld w(kAtSouthWall, 180.0f,
                     [&] { pose = Object::Create("PoseSelectorUI")->AddComponent<PoseSelectorUI>(); });
        // Chosen before the round and the climb begin, so the climber meets a pose that is already
        // set.
        if (c.slot >= 0) pose->PickSlot(c.slot);
        w.Hunt();
        w.Press("ClimbUp");
        w.h.Step(60);
        ASSERT_TRUE(w.climber->IsOnWall());
        EXPECT_EQ(w.Pose(), c.onWall);
        w.Release("ClimbUp");

        // Carried out of the wall's reach (past its edge): the body walks in the air.
        w.Place(w.tf()->position() + Vector3(0.0f, 0.0f, 20.0f));
        w.Deflect({1.0f, 0.0f});
        w.h.Step(30);
        EXPECT_TRUE(w.climber->IsOnWall());
        EXPECT_EQ(w.Pose(), c.offWall);
        EXPECT_NEAR(w.Speed(), 1.0f, 1e-4f);

        // Back at the wall with the pivot at 9, the height at which the climber lets go, so a
        // short press of Down is enough.
        w.Place(kAtSouthWall + Vector3(0.0f, 2.0f, 0.0f));
        w.Press("ClimbDown");
        w.h.Step(10);
        EXPECT_FALSE(w.climber->IsOnWall());
        EXPECT_EQ(w.Pose(), c.down) << "letting go";
        // Letting go must leave the panel's choice alone too, and not only the animator's number.
        EXPECT_EQ(pose->HasPose(), c.slot >= 0);
    }
}

TEST(ClimbTest, DropToGroundEndsTheClimbAndClearsThePose) {
    struct Case {
        const char* name;
        // Whether a pose panel exists. Dropping must also work in a world without one.
        bool panel;
        std::function<void(ClimbWorld&)> drop;
    };
    const std::vector<Case> cases = {
        {"DropToGround", true, [](ClimbWorld& w) { w.climber->DropToGround(); }},
        {"the seekers' catch", true, [](ClimbWorld& w) { BotSeekAccess::GroundPlayer(*w.seek); }},
        {"without a pose panel", false, [](ClimbWorld& w) { w.climber->DropToGround(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoseSelectorUI* pose = nullptr;
        ClimbWorld w(kAtSouthWall, 180.0f, [&] {
            if (c.panel) pose = Object::Create("PoseSelectorUI")->AddComponent<PoseSelectorUI>();
        });
        // Slot index 1 sets pose 1, the same number as the climber's own clinging pose, so the
        // check on the wall holds with and without the panel.
        if (pose) pose->PickSlot(1);
        w.Hunt();
        w.Place(kAtSouthWall + Vector3(0.0f, 12.0f, 0.0f));
        w.Press("ClimbUp");
        w.h.Step(10);
        ASSERT_TRUE(w.climber->IsOnWall());
        EXPECT_EQ(w.Pose(), 1);

        c.drop(w);
        // No frame runs between the drop and these checks: state, height and pose must all be
        // right when the call returns.
        EXPECT_EQ(w.climber->CurrentState(), WallClimber::State::Grounded);
        EXPECT_NEAR(w.Height(), kAtSouthWall.y, 0.3f);
        EXPECT_EQ(w.Pose(), 0);
        if (pose) {
            EXPECT_FALSE(pose->HasPose());
        }
        // The Up button was released with the drop, though the finger never lifted.
        w.h.Step(10);
        // The round is still on and the wall still in reach, so an Up button that was still held
        // would attach the player again within these ten frames.
        EXPECT_FALSE(w.climber->IsOnWall());
        EXPECT_NEAR(w.Height(), kAtSouthWall.y, 0.3f);
    }
}

TEST(ClimbTest, DropToGroundWithoutACharacterDoesNothing) {
    testkit::Harness h;
    auto* climber = Object::Create("WallClimber")->AddComponent<WallClimber>();
    h.Step(1);
    EXPECT_TRUE(h.LogContains("[WallClimber] Character 'Player' not found."));
    // With no player found, the call has to return without touching a body, and the update after
    // it must cope as well.
    climber->DropToGround();
    EXPECT_FALSE(climber->BlocksRotation());
    h.Step(1);
    EXPECT_EQ(climber->CurrentState(), WallClimber::State::Grounded);
}

TEST(ClimbTest, CameraHorizontal) {
    struct Case {
        const char* name;
        Vector2 input;
        float camYaw; // NaN: no camera
        Vector3 expected;
    };
    const float none = kSkip;
    const std::vector<Case> cases = {
        {"dead zone", {0.005f, 0.005f}, 0.0f, Vector3::zero},
        {"forward, no camera", {0.0f, 1.0f}, none, Vector3::forward},
        {"right of a camera turned 90", {1.0f, 0.0f}, 90.0f, Vector3::back},
        {"half deflection keeps its length", {0.0f, 0.5f}, 90.0f, Vector3::right * 0.5f},
        {"over-long input is cut to 1", {2.0f, 0.0f}, 0.0f, Vector3::right},
    };
    testkit::Harness h;
    Object* camGo = Object::Create("Cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool withCam = !std::isnan(c.camYaw);
        // The camera is also pitched down by 30 degrees. The expected vectors are level and of
        // full length, so the pitch must be taken out of the direction and must not shorten it.
        if (withCam) camGo->transform()->SetRotation(Quaternion::Euler(30.0f, c.camYaw, 0.0f));
        // At a yaw of 90 the camera looks along +x and its right is -z, so a push to the right
        // gives back and half a push forward gives half of right. The dead zone case has a length
        // of about 0.007 and gives zero.
        const Vector3 v = WallClimber::CameraHorizontal(c.input, withCam ? cam : nullptr);
        EXPECT_NEAR((v - c.expected).magnitude(), 0.0f, 1e-4f);
    }
}
