// The seekers' scene wiring: the controller, its status canvas and the start button bound to
// SkipGrace.

#include "SeekFixture.h"

#include "Assets/Scenes/Wiring.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;

TEST(SeekWiring, StartButtonEndsTheHideGrace) {
    engine::testkit::Harness h;
    Object* ui = Object::Create("UI");
    // The parent canvas has to exist before WireSeekers runs, because SeekStatusCanvas is expected
    // to hang under it.
    Object::Create("InGameHideCanvas", ui->transform());
    seektest::MakePlayer({0, 0, 0});
    scenes::WireSeekers(*engine::SceneManager::activeScene());
    h.Step(1);

    auto* seek = Object::FindObjectOfType<BotSeekController>();
    ASSERT_NE(seek, nullptr);
    // The canvas starts inactive, so the search has to cover inactive objects too.
    Object* canvas = Object::FindIncludingInactive("SeekStatusCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->transform()->parent()->object()->name(), "InGameHideCanvas");
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->sortingOrder, 11);
    EXPECT_FALSE(canvas->activeSelf());

    Object* btn = Object::FindIncludingInactive("Button Start");
    ASSERT_NE(btn, nullptr);
    EXPECT_TRUE(btn->transform()->IsChildOf(canvas->transform()));
    auto* button = btn->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // One listener means one call per click; binding the button twice would show here as a count
    // of two.
    EXPECT_EQ(button->onClick.sceneListenerCount(), 1);
    EXPECT_FALSE(btn->activeSelf());

    seek->StartSeeking();
    h.Step(1);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(btn->activeInHierarchy());
    // Invoke goes through the bound listener, so the Searching state below checks the wiring as
    // well as the controller.
    button->onClick.Invoke();
    h.Step(1);
    EXPECT_EQ(BotSeekAccess::State(*seek), BotSeekController::Searching);
    // The button is checked one frame after the state, which gives the search a frame of its own
    // to hide it.
    h.Step(1);
    EXPECT_FALSE(btn->activeSelf()) << "hidden from the first frame of the search";
}

} // namespace
