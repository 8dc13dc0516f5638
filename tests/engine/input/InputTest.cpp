/*
 * Feeds raw pointer, wheel and key events and checks the state that input queries report after
 * each frame. Fed events become visible at the next harness step, and flags for a change last one
 * frame while held state persists. Touches can be read by position in the list or looked up by
 * pointer id, and the mouse is kept out of the touch list.
 */
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Input, PressAndReleaseInOneFrameAreSeenInTwo) {
    testkit::Harness h;
    Input::FeedPointerDown(0, {10, 20});
    Input::FeedPointerUp(0, {10, 20});
    // Both events are waiting, yet this frame takes only the press. Applying the release as well
    // would hide a quick tap from code that polls once per frame.
    h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetTouch(0).pressedThisFrame);
    EXPECT_TRUE(Input::GetTouch(0).pressed);
    EXPECT_FALSE(Input::GetTouch(0).releasedThisFrame);
    h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetTouch(0).releasedThisFrame);
    EXPECT_FALSE(Input::GetTouch(0).pressed);
    h.Step();
    EXPECT_EQ(Input::touchCount(), 0) << "a released touch is gone the frame after";
}

TEST(Input, TwoTouchesAtOnceKeepTheirIds) {
    testkit::Harness h;
    Input::FeedPointerDown(0, {100, 100}); // joystick thumb
    h.Step();
    Input::FeedPointerDown(1, {900, 200}); // a button, while the thumb stays down
    Input::FeedPointerMove(0, {130, 90});
    h.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    const Pointer* thumb = Input::FindPointer(0);
    const Pointer* button = Input::FindPointer(1);
    ASSERT_TRUE(thumb && button);
    EXPECT_TRUE(thumb->pressed);
    EXPECT_FALSE(thumb->pressedThisFrame);
    // Movement since the previous frame: 130 - 100 = 30 and 90 - 100 = -10.
    EXPECT_EQ(thumb->delta, Vector2(30, -10));
    EXPECT_TRUE(button->pressedThisFrame);
    EXPECT_TRUE(Input::touchSupported());
    Input::FeedPointerUp(1, {900, 200});
    h.Step();
    // The first step shows the release, the second drops the touch, leaving only the thumb.
    h.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).id, 0);
    EXPECT_EQ(Input::GetTouch(0).delta, Vector2::zero) << "no movement, no delta";
}

TEST(Input, MouseButtonsWheelAndKeys) {
    testkit::Harness h;
    Input::FeedPointerMove(kMousePointerId, {5, 5});
    Input::FeedPointerDown(kMousePointerId, {5, 5});
    Input::FeedScroll({0, 1});
    // Wheel events within a frame add up: 1 + 0.5 = 1.5.
    Input::FeedScroll({0, 0.5f});
    Input::FeedKey(Key::F9, true);
    h.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(5, 5));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1.5f));
    EXPECT_TRUE(Input::GetKeyDown(Key::F9));
    EXPECT_EQ(Input::touchCount(), 0) << "the mouse is not a touch";
    // Nothing new is fed, so the button and key stay held while their down flags and the wheel
    // total clear.
    h.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero);
    EXPECT_TRUE(Input::GetKey(Key::F9));
    EXPECT_FALSE(Input::GetKeyDown(Key::F9));
    Input::FeedKey(Key::F9, false);
    // Button 1 goes through its own feed call; the pointer press above was what set button 0.
    Input::FeedMouseButton(1, true);
    h.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::F9));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
}

TEST(Key, NamesReadBack) {
    struct Case {
        const char* name;
        Key key;
    };
    // Lookup ignores case, accepts a bare digit and the short forms "Return" and "Left", and gives
    // Key::None for an unknown name.
    for (const Case& c : {Case{"a", Key::A}, Case{"Space", Key::Space}, Case{"escape", Key::Escape}, Case{"F9", Key::F9},
                          Case{"7", Key::Digit7}, Case{"Return", Key::Enter}, Case{"Left", Key::LeftArrow},
                          Case{"Nope", Key::None}})
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    EXPECT_EQ(KeyName(Key::LeftShift), "LeftShift");
}

} // namespace
} // namespace engine
