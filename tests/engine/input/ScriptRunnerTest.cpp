/*
 * Runs small text scripts that wait, tap, drag, press keys and request screenshots, and checks the
 * input they produce frame by frame. The script is updated with the current time and feeds events,
 * which the following harness step turns into visible state. Commands run in order, and one that
 * takes time holds back those after it.
 */
#include "engine/app/ScriptRunner.h"
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Steps frames of 0.1 s, running the script before each as the app's driver does.
struct ScriptedRun {
    testkit::Harness h{0.1f};
    ScriptRunner script;
    double now = 0;
    void Frame() {
        // Updating before the step lets events fed by the script show in the same frame. The clock
        // advances last, so the first update sees time 0.
        script.Update(now);
        h.Step();
        now += 0.1;
    }
};

TEST(ScriptRunner, WaitThenTapIsADownFrameAndAnUpFrame) {
    ScriptedRun r;
    r.script.LoadText("wait 0.25\ntap 100 200 3\n");
    // These frames run at 0, 0.1 and 0.2 s, all before the 0.25 s wait ends; the fourth, at 0.3 s,
    // taps.
    for (int i = 0; i < 3; ++i) {
        r.Frame();
        EXPECT_EQ(Input::FindPointer(3), nullptr) << "frame " << i;
    }
    r.Frame();
    const Pointer* p = Input::FindPointer(3);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->pressedThisFrame);
    EXPECT_EQ(p->position, Vector2(100, 200));
    r.Frame();
    ASSERT_TRUE(Input::FindPointer(3));
    EXPECT_TRUE(Input::FindPointer(3)->releasedThisFrame);
    EXPECT_TRUE(r.script.finished());
}

TEST(ScriptRunner, DragMovesEvenlyThenReleases) {
    ScriptedRun r;
    r.script.LoadText("drag 0 0 100 -50 0.4\nscreenshot shot.png\n");
    r.Frame();
    ASSERT_TRUE(Input::FindPointer(0));
    EXPECT_TRUE(Input::FindPointer(0)->pressedThisFrame);
    r.Frame(); // 0.1 s in
    ASSERT_TRUE(Input::FindPointer(0));
    // A quarter of the 0.4 s has passed, so x is a quarter of the way from 0 to 100.
    EXPECT_NEAR(Input::FindPointer(0)->position.x, 25, 1e-3f);
    EXPECT_TRUE(Input::FindPointer(0)->pressed);
    EXPECT_TRUE(r.script.TakeScreenshots().empty()) << "the drag holds the script";
    r.Frame();
    r.Frame();
    r.Frame(); // 0.4 s: at the end, released
    ASSERT_TRUE(Input::FindPointer(0));
    EXPECT_EQ(Input::FindPointer(0)->position, Vector2(100, -50));
    EXPECT_TRUE(Input::FindPointer(0)->releasedThisFrame);
    EXPECT_EQ(r.script.TakeScreenshots(), std::vector<std::string>{"shot.png"});
}

TEST(ScriptRunner, PathsGoThroughTheResolverAndBadLinesAreSkipped) {
    ScriptedRun r;
    // Returning false means the path has no target, and the tap is then skipped with a log entry
    // naming the path.
    ScriptRunner::SetPathResolver([](const std::string& path, Vector2& p) {
        if (path != "UI/Home/Play") return false;
        p = {640, 360};
        return true;
    });
    r.script.LoadText("bogus 1\ntap UI/Missing\nwait x\n# a comment\ntap UI/Home/Play # trailing comment\nkey F9\n");
    // One frame gets through the three rejected lines and the comment to the press of the valid
    // tap, since skipped lines take no time.
    r.Frame();
    // The resolver is static and would outlast this test; the tap has already used it by now.
    ScriptRunner::SetPathResolver(nullptr);
    ASSERT_TRUE(Input::FindPointer(0));
    EXPECT_EQ(Input::FindPointer(0)->position, Vector2(640, 360));
    r.Frame(); // the key waits behind the tap's release: input keeps its order
    EXPECT_TRUE(Input::GetKeyDown(Key::F9));
    EXPECT_TRUE(r.h.LogContains("script line 1"));
    EXPECT_TRUE(r.h.LogContains("UI/Missing"));
    EXPECT_TRUE(r.h.LogContains("script line 3"));
    EXPECT_TRUE(r.script.finished());
}

} // namespace
} // namespace engine
