#include "CameraController.h"
#include "GameModeManager.h"
#include "PlayerFixture.h"
#include "PlayerRef.h"

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using namespace playertest;

namespace {

constexpr float kDt = 1.f / 60.f;

float Ease(float rate) { return 1.0f - std::exp(-rate * kDt); }

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A player on a floor at y = 0 and the main camera with its rig. Without round control the
// camera never counts as being in the menu.
struct CamWorld {
    explicit CamWorld(bool withRoundControl = false) {
        MakeSlab("Floor", 0.0f);
        player = MakeCharacter("Player", {0, 7.08f, 0});
        Object* camGo = Object::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition(kHome);
        camGo->transform()->SetRotation(Quaternion::Euler(10, 30, 0));
        cam = camGo->AddComponent<Camera>();
        if (withRoundControl) gmm = Object::Create("GameMode")->AddComponent<GameModeManager>();
        rig = camGo->AddComponent<CameraController>();
    }

    Transform* camTf() const { return cam->transform(); }
    // Where the orbit view puts the camera around a pivot, once eased in.
    Vector3 OrbitSpot(const Vector3& pivot, float yawDeg = 0.0f) const {
        return pivot + Vector3(0, rig->targetHeight, 0) +
               Quaternion::Euler(rig->pitch, yawDeg, 0) * Vector3(0, 0, -rig->distance);
    }

    static constexpr Vector3 kHome{50, 40, -80};
    testkit::Harness h;
    Object* player = nullptr;
    Camera* cam = nullptr;
    GameModeManager* gmm = nullptr;
    CameraController* rig = nullptr;
};

} // namespace

TEST(CameraTest, MenuEasesBackToTheHomeShotAndEndsTheScoutView) {
    CamWorld w(true);
    w.h.Step(1);
    ExpectVec(w.camTf()->position(), CamWorld::kHome);

    w.camTf()->SetPosition({0, 0, 0});
    w.rig->SetFreeLook(true);
    w.h.Step(1);
    EXPECT_FALSE(w.rig->FreeLook());
    ExpectVec(w.camTf()->position(), CamWorld::kHome * Ease(w.rig->followLerp));
    w.h.StepSeconds(3.0f);
    ExpectVec(w.camTf()->position(), CamWorld::kHome);
    EXPECT_TRUE(w.camTf()->rotation() == Quaternion::Euler(10, 30, 0));

    // A round lets the follow view take over.
    w.gmm->StartMode2();
    w.h.StepSeconds(3.0f);
    ExpectVec(w.camTf()->position(), w.OrbitSpot(w.player->transform()->position()), 0.01f);
}

TEST(CameraTest, FollowSnapsAtStartEasesAfterAndSmoothsStairHeight) {
    CamWorld w;
    w.h.Step(1);
    const Vector3 pivot = w.player->transform()->position();
    ExpectVec(w.camTf()->position(), w.OrbitSpot(pivot));
    EXPECT_TRUE(w.camTf()->rotation() == Quaternion::LookRotation(pivot + Vector3(0, 2, 0) - w.camTf()->position()));

    // Sideways the pivot follows exactly; the camera eases.
    Transform* p = w.player->transform();
    p->SetPosition(pivot + Vector3(10, 0, 0));
    const Vector3 before = w.camTf()->position();
    w.h.Step(1);
    EXPECT_NEAR(w.camTf()->position().x - before.x, 10.0f * Ease(w.rig->followLerp), 1e-3f);

    // A stair step of 4 moves the pivot height by the stair easing, first frame 4 * ease(6).
    w.h.StepSeconds(3.0f);
    const float y0 = w.camTf()->position().y;
    p->SetPosition(p->position() + Vector3(0, 4, 0));
    w.player->GetComponent<CharacterController>()->SetEnabled(false);
    w.h.Step(1);
    const float smoothY = pivot.y + 4.0f * Ease(w.rig->stairCamSmooth);
    EXPECT_NEAR(w.camTf()->position().y - y0, (smoothY - pivot.y) * Ease(w.rig->followLerp), 1e-3f);

    // A teleport of 25 snaps the pivot height at once (the camera still eases to it).
    w.h.StepSeconds(3.0f);
    p->SetPosition(p->position() + Vector3(0, 25, 0));
    const float y1 = w.camTf()->position().y;
    w.h.Step(1);
    EXPECT_NEAR(w.camTf()->position().y - y1, 25.0f * Ease(w.rig->followLerp), 1e-3f);
}

TEST(CameraTest, ScoutPivotStaysBetweenFloorAndRoof) {
    struct Case {
        bool roof;
        float panY;
        float expectedCameraY;
    };
    // Roof underside at 40: the camera stays 3 below it. Without a roof the roof is taken 60
    // above the character's pivot (7.08). Floor + 2 is the lowest pivot: camera at
    // 2 + 2 + 33 sin 22.
    const float rise = 33.0f * std::sin(22.0f * Mathf::Deg2Rad);
    const Case cases[] = {{true, -1, 37.0f}, {false, -1, 64.08f}, {true, 1, 4.0f + rise}};
    for (const Case& c : cases) {
        CamWorld w;
        if (c.roof) MakeSlab("Roof", 42.0f, {400, 2, 400});
        w.h.Step(1);
        w.rig->SetFreeLook(true);
        ASSERT_TRUE(w.rig->FreeLook());
        for (int i = 0; i < 600; ++i) {
            w.rig->PanFree({0, c.panY}, kDt);
            w.h.Step(1);
        }
        EXPECT_NEAR(w.camTf()->position().y, c.expectedCameraY, 0.01f) << c.roof << " " << c.panY;
        // The character stays where it was.
        EXPECT_NEAR(w.player->transform()->position().x, 0.0f, 1e-4f);
    }
}

TEST(CameraTest, SpotViewPullsBackFromSixToThirtySixEasingInAndOut) {
    CamWorld w;
    w.h.Step(1);
    Transform* target = w.player->transform();
    const Vector3 focus = target->position() + Vector3(0, 3, 0);
    const Vector3 dir = Vector3(1, 1, -1).normalized();
    w.camTf()->SetPosition(focus + dir * 2.0f);

    Object* bot = Object::Create("Bot1");
    w.rig->SetSpotView(bot->transform(), target);
    EXPECT_TRUE(w.rig->IsSpotView());
    float prev = 2.0f;
    for (int i = 0; i < 300; ++i) {
        // The catch repeats the call every frame; the pull-back runs on.
        w.rig->SetSpotView(bot->transform(), target);
        w.h.Step(1);
        const Vector3 off = w.camTf()->position() - focus;
        EXPECT_NEAR(Vector3::Angle(off, dir), 0.0f, 0.05f);
        EXPECT_GE(off.magnitude(), prev - 1e-4f);
        prev = off.magnitude();
        if (i == 0) {
            EXPECT_NEAR(prev, 2.0f + (6.0f - 2.0f) * Ease(6.0f), 0.01f);
        }
    }
    EXPECT_NEAR(prev, 36.0f, 0.01f);
    EXPECT_NEAR(Vector3::Angle(w.camTf()->forward(), -dir), 0.0f, 0.05f);

    // Cleared: the follow view takes over with easing.
    w.rig->ClearSpotView();
    EXPECT_FALSE(w.rig->IsSpotView());
    const Vector3 before = w.camTf()->position();
    w.h.Step(1);
    const Vector3 wanted = w.OrbitSpot(target->position());
    ExpectVec(w.camTf()->position(), before + (wanted - before) * Ease(w.rig->followLerp), 0.01f);
}

TEST(CameraTest, SpotViewFromTheLookPointPullsBackUpAndBehind) {
    CamWorld w;
    w.h.Step(1);
    Transform* target = w.player->transform();
    const Vector3 focus = target->position() + Vector3(0, 3, 0);
    w.camTf()->SetPosition(focus);
    w.rig->SetSpotView(nullptr, target);
    w.h.StepSeconds(5.0f);
    ExpectVec(w.camTf()->position(), focus + Vector3(0, 0.70710677f, -0.70710677f) * 36.0f, 0.01f);
}

TEST(CameraTest, SpotViewPullBackStopsInFrontOfRoomStructure) {
    struct Case {
        const char* name;
        float expectedDist;
    };
    // The pull-back runs along -z from the look point to 36; a slab face 20 behind it is a wall
    // (structure: held 0.5 in front) or furniture (passed through, as the pull-back is written).
    for (const Case c : {Case{"Room_Wall", 19.5f}, Case{"Sofa", 36.0f}}) {
        CamWorld w;
        w.h.Step(1);
        Transform* target = w.player->transform();
        const Vector3 focus = target->position() + Vector3(0, 3, 0);
        MakeSlab(c.name, 60, {60, 60, 2}, focus.x, focus.z - 21.0f);
        w.camTf()->SetPosition(focus + Vector3(0, 0, -2));
        w.rig->SetSpotView(nullptr, target);
        w.h.StepSeconds(5.0f);
        ExpectVec(w.camTf()->position(), focus + Vector3(0, 0, -c.expectedDist), 0.01f);
    }
}

TEST(CameraTest, OrbitDragTurnsAndKeepsPitchWithinLimits) {
    struct Case {
        float pixels, expectedPitch;
    };
    for (const Case c : {Case{-1000, 80}, Case{1000, 5}, Case{50, 22 - 0.22f * 50}}) {
        CamWorld w;
        w.rig->OrbitPitch(c.pixels);
        EXPECT_FLOAT_EQ(w.rig->pitch, c.expectedPitch) << c.pixels;
    }
    CamWorld w;
    w.h.Step(1);
    w.rig->OrbitYaw(100);
    w.h.StepSeconds(3.0f);
    ExpectVec(w.camTf()->position(), w.OrbitSpot(w.player->transform()->position(), 22.0f), 0.01f);
}

TEST(CameraTest, ZoomStaysBetweenTwelveAndSixty) {
    CamWorld w;
    w.rig->Zoom(-100);
    EXPECT_FLOAT_EQ(w.rig->distance, 12.0f);
    w.rig->Zoom(100);
    EXPECT_FLOAT_EQ(w.rig->distance, 60.0f);

    // One wheel step per frame, whatever its size; up brings the camera closer.
    w.rig->distance = 33;
    w.h.Step(1);
    for (const float scroll : {0.02f, 7.0f}) {
        Input::FeedScroll({0, scroll});
        w.h.Step(1);
    }
    EXPECT_FLOAT_EQ(w.rig->distance, 23.0f);
    Input::FeedScroll({0, -3});
    w.h.Step(1);
    EXPECT_FLOAT_EQ(w.rig->distance, 28.0f);
}

TEST(CameraTest, PinchCountsOnlyTouchesThatBeganOnTheView) {
    CamWorld w;
    // A button in the lower left corner of the screen.
    Object* canvas = Object::Create("Controls");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    Object* button = Object::Create("Button", canvas->transform());
    RectTransform::Of(button)->Place({0, 0}, {0, 0}, {300, 300});
    button->AddComponent<Image>();
    w.h.Step(1);

    // Two fingers on the view spreading by 100 pixels: 8 closer.
    Input::FeedPointerDown(0, {600, 400});
    Input::FeedPointerDown(1, {800, 400});
    w.h.Step(1);
    Input::FeedPointerMove(1, {900, 400});
    w.h.Step(1);
    EXPECT_NEAR(w.rig->distance, 33.0f - 100.0f * 0.08f, 1e-4f);
    Input::FeedPointerUp(0, {600, 400});
    Input::FeedPointerUp(1, {900, 400});
    w.h.Step(2);

    // A thumb that began on the button plus a finger on the view: no pinch.
    Input::FeedPointerDown(2, {100, 100});
    Input::FeedPointerDown(3, {800, 400});
    w.h.Step(1);
    Input::FeedPointerMove(2, {400, 300});
    Input::FeedPointerMove(3, {1000, 400});
    w.h.Step(2);
    EXPECT_NEAR(w.rig->distance, 25.0f, 1e-4f);
}

TEST(CameraTest, OverTheShoulderStopsInFrontOfWallsNotCharacters) {
    struct Case {
        bool wall, character;
        float expectedZ;
    };
    // Character at z = 0 facing +z: the camera wants z = -10; a wall face at z = -6 holds it at
    // 0.5 in front of the hit; another character in between does not.
    const float held = -6.0f + 0.5f * 10.0f / std::sqrt(10.0f * 10.0f + 2.5f * 2.5f);
    const Case cases[] = {{false, false, -10.0f}, {true, false, held}, {false, true, -10.0f}};
    for (const Case& c : cases) {
        CamWorld w;
        if (c.wall) MakeSlab("Wall", 30, {40, 30, 2}, 0, -7);
        if (c.character) MakeCharacter("Bot1", {2.5f, 7.08f, -5});
        w.h.Step(1);
        w.rig->SetFirstPerson(true);
        w.h.StepSeconds(3.0f);
        const Vector3 pos = w.camTf()->position();
        EXPECT_NEAR(pos.z, c.expectedZ, 0.01f) << c.wall << c.character;
        EXPECT_NEAR(pos.y, 7.08f + 5.5f, 0.01f);
        if (!c.wall) {
            EXPECT_NEAR(pos.x, 2.5f, 0.01f);
        }
    }
}

TEST(CameraTest, AimPitchRaisesTheViewAndLeavingFirstPersonZeroesIt) {
    CamWorld w;
    w.h.Step(1);
    w.rig->SetFirstPerson(true);
    w.h.StepSeconds(3.0f);
    const float level = w.camTf()->forward().y;
    w.rig->SetAimPitch(20);
    w.h.StepSeconds(3.0f);
    EXPECT_GT(w.camTf()->forward().y, level + 0.2f);
    w.rig->SetFirstPerson(false);
    w.rig->SetFirstPerson(true);
    w.h.StepSeconds(3.0f);
    EXPECT_NEAR(w.camTf()->forward().y, level, 1e-3f);
}

TEST(CameraTest, CharacterProfileReplacesTheShoulderOffsets) {
    CamWorld w;
    auto* profile = w.player->AddComponent<SeekerCamProfile>();
    PlayerRef::SetActive(w.player->transform());
    w.h.Step(1);
    w.rig->SetFirstPerson(true);
    w.h.StepSeconds(3.0f);
    const Vector3 p = w.player->transform()->position();
    ExpectVec(w.camTf()->position(), p + Vector3(profile->tpsSide, profile->tpsHeight, -profile->tpsBack), 0.01f);
    PlayerRef::SetActive(nullptr);
}
