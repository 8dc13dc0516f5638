/*
 * Presses a simulated on-screen stick, steps the engine and checks where the body, the Animator's
 * Speed value, the camera and the log end up. MoveWorld builds the scene, Deflect and Release turn
 * a stick vector into pointer events, and JoystickMover turns those into motion while the harness
 * steps. A typical test steps once so the mover is ready, pushes the stick, steps for a known time
 * and compares the displacement with speed times time. The expected numbers rest on a walking
 * speed of 12 units per second, gravity of 70 and a spin of 90 degrees per second.
 */
#include "CameraController.h"
#include "GameModeManager.h"
#include "JoystickMover.h"
#include "PlayerFixture.h"

#include "Assets/Characters/CharacterFactory.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace playertest;

namespace {

// Player standing on a floor at y = 0 (pivot 7 above the soles), a main camera behind it
// looking along +z, an on-screen joystick, and the mover.
struct MoveWorld {
    // `scale`: the game's own player at that size in place of the fixture's character.
    explicit MoveWorld(float dt = 1.f / 60.f, Vector3 pivot = {0, 7.1f, 0}, float scale = 0.0f) : h(dt) {
        MakeSlab("Floor", 0.0f);
        // The default scale of 0 selects the fixture's capsule at the pivot as given. A positive
        // scale also shrinks the start position: a pivot at 7.3 with scale 0.5 starts at 3.65.
        if (scale > 0.0f) {
            player = CharacterFactory::CreatePlayer();
            player->transform()->SetLocalScale({scale, scale, scale});
            player->transform()->SetPosition(pivot * scale);
        } else {
            player = MakeCharacter("Player", pivot);
        }
        Object* camGo = Object::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 12, -30});
        camGo->AddComponent<Camera>();
        Object* canvas = Object::Create("Controls");
        canvas->AddComponent<Canvas>();
        Object* joyGo = Object::Create("Joystick", canvas->transform());
        RectTransform::Of(joyGo)->Place({0, 0}, {40, 40}, {520, 520});
        joy = joyGo->AddComponent<Joystick>();
        joy->dynamic = false;
        rotate = Object::Create("Btn_XoayNhanVat", canvas->transform());
        mover = Object::Create("Mover")->AddComponent<JoystickMover>();
    }

    // Holds the stick at `d` (length up to 1).
    void Deflect(Vector2 d) {
        // The background's world centre is read next, so the layout has to be up to date first.
        Canvas::ForceUpdateCanvases();
        const Vector3 c = joy->background->worldCenter();
        const float radius = joy->baseSize * 0.5f;
        PointerEventData e;
        e.pointerId = 0;
        // Full deflection puts the pointer half of baseSize from the centre; a deflection of 0.5
        // puts it at a quarter.
        e.position = Vector2(c.x, c.y) + d * radius;
        // A stick that is already held gets just the drag, so a second Deflect moves the same
        // press.
        if (!joy->isHeld()) joy->OnPointerDown(e);
        joy->OnDrag(e);
    }
    void Release() {
        PointerEventData e;
        joy->OnPointerUp(e);
    }

    Transform* tf() const { return player->transform(); }
    float Speed() const { return player->GetComponent<Animator>()->GetFloat("Speed"); }
    // Signed about the up axis: facing +z is 0 and facing +x is +90.
    float Yaw() const { return Vector3::SignedAngle(Vector3::forward, tf()->forward(), Vector3::up); }

    testkit::Harness h;
    Object* player = nullptr;
    Joystick* joy = nullptr;
    Object* rotate = nullptr;
    JoystickMover* mover = nullptr;
};

// Drops the height, so settling onto the floor does not count as walking speed.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

} // namespace

TEST(MovementTest, DeflectionSetsSpeedAndTheAnimatorAndTurnsTheBody) {
    for (const float deflection : {1.0f, 0.5f}) {
        MoveWorld w;
        w.h.Step(1);
        EXPECT_TRUE(w.h.LogContains("[JoystickMover] Ready (character=True, joystick=True)."));
        // Stick right: camera right is +x.
        w.Deflect({deflection, 0});
        // This first second lets the body finish turning and reach its pace before the measurement
        // starts.
        w.h.Step(60);
        const Vector3 before = w.tf()->position();
        w.h.Step(60);
        // Sixty steps of 1/60 s make one second, so the distance equals the speed: 12 at full
        // deflection, 6 at half.
        const float speed = Flat(w.tf()->position() - before).magnitude();
        EXPECT_NEAR(speed, 12.0f * deflection, 0.05f) << deflection;
        EXPECT_GT(w.tf()->position().x - before.x, 0.0f);
        // The Animator gets the stick's deflection, not units per second: 0.5 while the body moves
        // at 6.
        EXPECT_NEAR(w.Speed(), deflection, 1e-5f);
        EXPECT_NEAR(w.Yaw(), 90.0f, 0.5f);
        // Standing on the floor, not sinking.
        EXPECT_NEAR(w.tf()->position().y, 7.0f, 0.2f);

        w.Release();
        w.h.Step(2);
        EXPECT_FLOAT_EQ(w.Speed(), 0.0f);
    }
}

TEST(MovementTest, FallsUnderGravityAndLands) {
    MoveWorld w(1.f / 60.f, {0, 80, 0});
    const int n = 30;
    w.h.Step(n);
    const float dt = 1.f / 60.f;
    // Velocity grows before each move, so frame k drops 70 * dt * dt * k and the sum has n(n+1)/2.
    // With n = 30 that is 70 * 465 / 3600, about 9.04; the continuous formula would give 8.75.
    const float expectedDrop = 70.0f * dt * dt * n * (n + 1) / 2.0f;
    EXPECT_NEAR(80.0f - w.tf()->position().y, expectedDrop, 1e-3f);
    w.h.StepSeconds(3.0f);
    EXPECT_NEAR(w.tf()->position().y, 7.0f, 0.2f);
    EXPECT_TRUE(w.player->GetComponent<CharacterController>()->isGrounded());
}

TEST(MovementTest, LongFrameMovesAsIfFiftyMillisecondsPassed) {
    MoveWorld w(0.2f, {0, 80, 0});
    w.joy->dynamic = false;
    // Pressed before the first frame, so the single step below carries both the walk and the fall.
    w.Deflect({1, 0});
    const Vector3 p0 = w.tf()->position();
    w.h.Step(1);
    const Vector3 d = w.tf()->position() - p0;
    // The 0.2 s frame counts as 0.05 s: 0.6 sideways and 0.175 down, where the full frame would
    // give 2.4 and 2.8.
    EXPECT_NEAR(d.x, 12.0f * 0.05f, 1e-4f);
    EXPECT_NEAR(d.y, -70.0f * 0.05f * 0.05f, 1e-4f);
}

TEST(MovementTest, ClimbsRisersUpToTheStepHeight) {
    struct Case {
        float riser;
        bool climbs;
    };
    for (const Case c : {Case{3.5f, true}, Case{5.0f, false}}) {
        MoveWorld w;
        // The slab is 40 wide and centred at x = 25, so its riser faces the player at x = 5.
        MakeSlab("Step", c.riser, {40, c.riser, 40}, 25, 0);
        w.h.Step(1);
        w.Deflect({1, 0});
        w.h.StepSeconds(2.0f);
        const Vector3 p = w.tf()->position();
        if (c.climbs) {
            EXPECT_GT(p.x, 5.0f) << c.riser;
            EXPECT_NEAR(p.y, 7.0f + c.riser, 0.3f) << c.riser;
        } else {
            // A capsule of radius 2 stopped by the face at x = 5 has its pivot at about 3.
            EXPECT_LT(p.x, 3.1f) << c.riser;
            EXPECT_NEAR(p.y, 7.0f, 0.3f) << c.riser;
        }
    }
}

TEST(MovementTest, StepOffsetKeepsTheRiserInWorldUnits) {
    struct Case {
        float scale, stepHeight, expected;
    };
    // Controller height 14, local units: the world riser is min(step, 14 s - 0.5).
    const Case cases[] = {
        {1.0f, 4.0f, 4.0f},  {0.5f, 4.0f, 8.0f}, {0.5f, 0.0f, 0.1f}, {0.5f, 2.0f, 4.0f},
        {0.3f, 4.0f, 14.0f - 0.5f / 0.3f} /* capped: the capsule is 4.2 tall */,
    };
    // The offset is the world riser divided by the scale: at 0.5 a step of 4 stays below the cap
    // of 6.5 and becomes 8. At 0.3 the cap is 4.2 - 0.5 = 3.7, which becomes 12.33. A step height
    // of zero still gives 0.1.
    for (const Case c : cases) {
        MoveWorld w;
        w.tf()->SetLocalScale({c.scale, c.scale, c.scale});
        w.mover->climbStepHeight = c.stepHeight;
        w.h.Step(1);
        EXPECT_NEAR(w.player->GetComponent<CharacterController>()->stepOffset(), c.expected, 1e-4f) << c.scale;
        EXPECT_FLOAT_EQ(JoystickMover::StepOffsetFor(c.stepHeight, c.scale, 14.0f), c.expected) << c.scale;
    }
}

TEST(MovementTest, TheHalfSizePlayerClimbsWhatItClimbsAtFullSize) {
    struct Case {
        float scale, riser;
        bool climbs;
    };
    for (const Case c : {Case{1.0f, 3.5f, true}, Case{1.0f, 3.9f, true}, Case{0.5f, 3.5f, true},
                         Case{0.5f, 3.9f, true}, Case{0.5f, 4.5f, false}}) {
        MoveWorld w(1.f / 60.f, {0, 7.3f, 0}, c.scale);
        MakeSlab("Step", c.riser, {40, c.riser, 40}, 25, 0);
        w.h.StepSeconds(0.5f);
        // The resting height is measured after landing because it differs with the scale; the
        // climb is then judged relative to it.
        const float settled = w.tf()->position().y;
        w.Deflect({1, 0});
        w.h.StepSeconds(2.5f);
        const Vector3 p = w.tf()->position();
        if (c.climbs) {
            EXPECT_GT(p.x, 8.0f) << c.scale << " " << c.riser;
            EXPECT_NEAR(p.y, settled + c.riser, 0.3f) << c.scale << " " << c.riser;
        } else {
            // The limit lies just past the riser's face at x = 5, so it holds for either capsule
            // size.
            EXPECT_LT(p.x, 5.1f) << c.scale << " " << c.riser;
            EXPECT_NEAR(p.y, settled, 0.3f) << c.scale << " " << c.riser;
        }
    }
}

TEST(MovementTest, FrozenPlayerNeitherWalksNorFallsAndLosesTheJoystick) {
    MoveWorld w(1.f / 60.f, {0, 30, 0});
    auto* gmm = Object::Create("GameMode")->AddComponent<GameModeManager>();
    w.h.Step(1);
    gmm->SetPlayerFrozen(true);
    // The stick is pushed after the freeze and the body hangs in the air, so both walking and
    // falling would show in the exact position check below.
    w.Deflect({0, 1});
    const Vector3 p0 = w.tf()->position();
    w.h.Step(30);
    EXPECT_FALSE(w.joy->object()->activeSelf());
    EXPECT_TRUE(w.tf()->position() == p0);
    EXPECT_FLOAT_EQ(w.Speed(), 0.0f);

    gmm->SetPlayerFrozen(false);
    w.h.Step(1);
    EXPECT_TRUE(w.joy->object()->activeSelf());
    EXPECT_LT(w.tf()->position().y, p0.y);
}

TEST(MovementTest, RotateButtonSpinsWhileHeldEvenWhenFrozen) {
    MoveWorld w;
    auto* gmm = Object::Create("GameMode")->AddComponent<GameModeManager>();
    w.h.Step(1);
    gmm->SetPlayerFrozen(true);
    // MoveWorld creates the button without a JoyDrag, so finding one here shows that it was
    // attached during setup.
    auto* drag = w.rotate->GetComponent<JoyDrag>();
    ASSERT_NE(drag, nullptr);
    PointerEventData e;
    drag->OnPointerDown(e);
    w.h.Step(30);
    // 90 degrees per second, clockwise seen from above.
    EXPECT_NEAR(w.Yaw(), 45.0f, 0.01f);
    // Dragging during the hold must neither end nor restart the spin: another half second adds
    // another 45 degrees.
    drag->OnDrag(e);
    w.h.Step(30);
    EXPECT_NEAR(w.Yaw(), 90.0f, 0.01f);
    drag->OnPointerUp(e);
    w.h.Step(30);
    EXPECT_NEAR(w.Yaw(), 90.0f, 0.01f);

    // Hiding the button stops the spin.
    drag->OnPointerDown(e);
    // No pointer-up is sent here. The yaw must still be 90 after the button is shown again, so
    // hiding has to drop the hold, not just pause it.
    w.rotate->SetActive(false);
    w.h.Step(30);
    w.rotate->SetActive(true);
    w.h.Step(30);
    EXPECT_NEAR(w.Yaw(), 90.0f, 0.01f);
}

TEST(MovementTest, OverTheShoulderStrafesWithoutTurning) {
    MoveWorld w;
    auto* cam = Object::Find("Main Camera")->AddComponent<CameraController>();
    w.h.Step(1);
    cam->SetFirstPerson(true);
    w.Deflect({1, 0});
    const Vector3 p0 = w.tf()->position();
    w.h.Step(30);
    // Half a second at full speed covers 6 units, while the yaw stays at 0 instead of turning to
    // 90 as in the normal view.
    EXPECT_NEAR(w.tf()->position().x - p0.x, 12.0f * 0.5f, 0.1f);
    EXPECT_NEAR(w.Yaw(), 0.0f, 1e-3f);
}

TEST(MovementTest, ScoutViewPansTheCameraAndTheBodyOnlyFalls) {
    MoveWorld w(1.f / 60.f, {0, 30, 0});
    auto* cam = Object::Find("Main Camera")->AddComponent<CameraController>();
    w.h.Step(1);
    cam->SetFreeLook(true);
    w.Deflect({1, 0});
    const Vector3 p0 = w.tf()->position();
    const Vector3 c0 = cam->transform()->position();
    w.h.Step(30);
    // The same stick push moves the camera instead of the body. From y = 30 the body is still in
    // the air after half a second, so its fall can be seen.
    EXPECT_NEAR(w.tf()->position().x, p0.x, 1e-4f);
    EXPECT_LT(w.tf()->position().y, p0.y);
    EXPECT_FLOAT_EQ(w.Speed(), 0.0f);
    EXPECT_GT(cam->transform()->position().x - c0.x, 5.0f);
}

TEST(MovementTest, WedgedPlayerReturnsToItsLastFreeSpot) {
    MoveWorld w;
    w.h.Step(1);
    w.Deflect({1, 0});
    w.h.Step(30);
    const Vector3 freeSpot = w.tf()->position();
    // Jammed into a pocket that fits the capsule exactly.
    auto jam = [&] {
        auto* cc = w.player->GetComponent<CharacterController>();
        // The controller is off while the position is written, so the jump is a teleport rather
        // than a move that walls could stop.
        cc->SetEnabled(false);
        w.tf()->SetPosition({100, 7.1f, 0});
        cc->SetEnabled(true);
    };
    // Walls 0.09 from the capsule (radius 2, skin 0.08): a push gains almost nothing.
    MakeSlab("PocketE", 30, {4, 30, 8}, 104.09f, 0);
    // Each side wall is 4 thick, so a centre at 95.91 puts the inner face at 97.91, which is 2.09
    // from the player at x = 100.
    MakeSlab("PocketW", 30, {4, 30, 8}, 95.91f, 0);
    MakeSlab("PocketN", 30, {12, 30, 4}, 100, 4.09f);
    MakeSlab("PocketS", 30, {12, 30, 4}, 100, -4.09f);
    jam();
    // The player must still be stuck after 0.55 s and be released by 0.65 s, which brackets the
    // time the mover waits.
    w.h.StepSeconds(0.55f);
    EXPECT_GT(w.tf()->position().x, 99.0f);
    w.h.StepSeconds(0.1f);
    // Back on the free spot, and walking on from there.
    EXPECT_GE(w.tf()->position().x, freeSpot.x - 1e-3f);
    // The margin of one unit leaves room for about 0.08 s of walking after the return.
    EXPECT_LT(w.tf()->position().x, freeSpot.x + 1.0f);

    // A light push is never judged.
    w.Deflect({0.1f, 0});
    jam();
    // A full second is well past the time that released the player above, so staying put comes
    // from the weak push.
    w.h.StepSeconds(1.0f);
    EXPECT_GT(w.tf()->position().x, 99.0f);

    // Once round control has moved the player, the old spot is forgotten.
    w.Deflect({1, 0});
    // The player is still in the pocket from the last jam. With a full push but no remembered spot
    // there is nowhere to return to, so it stays.
    w.mover->ForgetFreeSpot();
    w.h.StepSeconds(1.0f);
    EXPECT_GT(w.tf()->position().x, 99.0f);
}

// A mover alone in the world must survive its setup and name what it lacks. The Ready line is
// still logged, with both flags False.
TEST(MovementTest, MissingCharacterAndJoystickAreReported) {
    testkit::Harness h;
    Object::Create("Mover")->AddComponent<JoystickMover>();
    h.Step(2);
    EXPECT_TRUE(h.LogContains("[JoystickMover] Character 'Player' not found."));
    EXPECT_TRUE(h.LogContains("[JoystickMover] Rotate button 'Btn_XoayNhanVat' not found."));
    EXPECT_TRUE(h.LogContains("[JoystickMover] Ready (character=False, joystick=False)."));
}
