/*
 * Drives a Joystick with simulated pointer events and checks the direction it reports and where
 * its base and knob end up. Each test presses first, since the press places the base, and then
 * moves the pointer relative to that point. Pointer positions are screen pixels, while the stick
 * is laid out in canvas units, so radius() converts between them.
 */
#include "UITestUtil.h"

#include "engine/ui/Joystick.h"

namespace uitest {
namespace {

class JoystickTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Matching height alone gives 720 / 1920 = 0.375 pixels per unit. The 1000 unit area is
        // then 375 pixels square, and one base radius is 45 pixels.
        Canvas* canvas = MakeCanvas("C", 0, {1080, 1920}, 1.0f);
        area = Object::Create("JoystickArea", canvas->transform());
        RectTransform::Of(area)->Place({0, 0}, {0, 0}, {1000, 1000});
        stick = area->AddComponent<Joystick>();
        es = MakeEventSystem();
        Canvas::ForceUpdateCanvases();
    }
    // Pixels on screen of one base radius (120 units at 720 / 1920 pixels per unit).
    float radius() const { return 120.0f * 720.0f / 1920.0f; }

    Object* area = nullptr;
    Joystick* stick = nullptr;
    EventSystem* es = nullptr;
};

TEST_F(JoystickTest, BuildsItsPartsAndFollowsTheDrag) {
    ASSERT_TRUE(stick->background);
    ASSERT_TRUE(stick->handle);
    EXPECT_EQ(stick->background->object()->name(), "Background");
    // Far enough from the area's edges for the 45 pixel base to centre here without being pushed
    // inwards.
    const Vector2 press{150, 150};
    Down(es, press);
    // The base came to the press point.
    EXPECT_NEAR(Vector2(stick->background->worldCenter()).x, press.x, 1e-2f);
    EXPECT_EQ(stick->Direction(), Vector2::zero);

    MoveTo(es, press + Vector2(0, radius() * 0.5f));
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-3f);
    EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-3f);
    // The pull is about 4.2 radii long, so the direction must be cut to length 1 while keeping its
    // sign.
    MoveTo(es, press + Vector2(-radius() * 3, -radius() * 3));
    EXPECT_NEAR(stick->Direction().magnitude(), 1.0f, 1e-4f);
    EXPECT_LT(stick->Horizontal(), 0.0f);
    // The knob stops at the rim.
    EXPECT_NEAR(Vector2::Distance(Vector2(stick->handle->worldCenter()), press), radius(), 1e-2f);

    Up(es, {0, 0});
    EXPECT_EQ(stick->Direction(), Vector2::zero);
    EXPECT_NEAR(Vector2::Distance(Vector2(stick->handle->worldCenter()), Vector2(stick->background->worldCenter())), 0.0f, 1e-3f);
}

TEST_F(JoystickTest, BaseStaysInsideItsArea) {
    // Centred on this point, the base would reach 43 pixels past the left and bottom edges.
    Down(es, {2, 2});
    const auto corners = stick->background->GetWorldCorners();
    EXPECT_GE(corners[0].x, -1e-3f);
    EXPECT_GE(corners[0].y, -1e-3f);
}

TEST_F(JoystickTest, ResetsWhenDisabledOrItsPointerIsLost) {
    Down(es, {150, 150});
    MoveTo(es, {150 + radius(), 150});
    EXPECT_NEAR(stick->Horizontal(), 1.0f, 1e-3f);
    area->SetActive(false);
    EXPECT_EQ(stick->Direction(), Vector2::zero);
    area->SetActive(true);
    Up(es, {150, 150}); // the stale pointer's release changes nothing
    EXPECT_FALSE(stick->isHeld());

    Down(es, {150, 150}, 4);
    MoveTo(es, {150, 150 + radius()}, 4);
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-3f);
    // A cancelled pointer sends no release, so Cancel itself has to zero the stick.
    es->Process({4, PointerInput::Phase::Cancel, {}, true});
    EXPECT_EQ(stick->Direction(), Vector2::zero);
}

TEST_F(JoystickTest, DeadZoneReadsZero) {
    stick->deadZone = 0.2f;
    Down(es, {150, 150});
    MoveTo(es, {150 + radius() * 0.1f, 150});
    EXPECT_EQ(stick->Direction(), Vector2::zero);
    MoveTo(es, {150 + radius() * 0.5f, 150});
    // Past the dead zone the value is not rescaled: half a radius reads 0.5, not (0.5 - 0.2) / 0.8
    // = 0.375.
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-3f);
}

} // namespace
} // namespace uitest
