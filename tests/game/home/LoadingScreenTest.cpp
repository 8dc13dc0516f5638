// The loading screen on a tiny overlay: the bar frame by frame on unscaled time, a restart, a
// screen started from another's completion, and no overlay at all.

#include "LoadingScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Object;

namespace {

// A quarter is exact in binary, so the sums 0.25, 0.5, 0.75 and 1.0 carry no rounding error and
// may be compared with ==.
constexpr float kDt = 0.25f;

// The scene owns the objects. canvas and fill stay null when the overlay is built without its
// canvas.
struct Overlay {
    Object* canvas = nullptr;
    engine::Image* fill = nullptr;
    LoadingScreen* screen = nullptr;
};

// "LoadingCanvas" with its bar at "Bg/Pro/Fill", authored active (the screen hides it), and the
// screen on an object of its own; one frame stepped so the frame time reads kDt.
Overlay Build(engine::testkit::Harness& h, bool withCanvas = true) {
    Overlay o;
    Object* ui = Object::Create("UI");
    if (withCanvas) {
        o.canvas = Object::Create("LoadingCanvas", ui->transform());
        Object* bg = Object::Create("Bg", o.canvas->transform());
        Object* pro = Object::Create("Pro", bg->transform());
        o.fill = Object::Create("Fill", pro->transform())->AddComponent<engine::Image>();
        o.fill->type = engine::Image::Type::Filled;
        // Made after the canvas, which therefore starts at index 0. Only a move to the end of the
        // list brings it to index 1, drawn last.
        Object::Create("Sibling", ui->transform());
    }
    o.screen = Object::Create("LoadingScreen")->AddComponent<LoadingScreen>();
    // For the Run calls that pass no time of their own: one second is four frames of kDt.
    o.screen->duration = 1.0f;
    h.Step();
    return o;
}

// Index of the first log line equal to `text` at or after `from`, or -1.
int LineAt(const engine::testkit::Harness& h, const std::string& text, int from = 0) {
    // The whole line must match, not a part of it. To find a second occurrence, pass the index of
    // the first plus one.
    const std::vector<engine::testkit::LogLine> lines = h.logLines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].text == text) return i;
    return -1;
}

// The text is copied into the callback, which may run many frames after the caller's string is
// gone.
std::function<void()> Note(const std::string& what) {
    return [what] { engine::Log::Info(what); };
}

} // namespace

TEST(LoadingScreenTest, FillsFrameByFrameOnUnscaledTimeThenCallsBackThenTakesTheAdDown) {
    // The first value is read before any frame is stepped: Run itself already fills one frame's
    // worth, 0.25 of a second out of 1. The repeated 1.0 is the full bar staying up for one more
    // frame, so a one-second screen calls back on the fifth step.
    struct Row {
        const char* what;
        float seconds;
        float timeScale;
        std::vector<float> fills; // after Show, then after each frame until the callback
    };
    const Row rows[] = {
        {"one second", 1.0f, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"game clock stopped", 1.0f, 0.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"no duration fills for the shortest time", 0.0f, 1.0f, {1.0f, 1.0f}},
    };
    for (const Row& row : rows) {
        engine::testkit::Harness h(kDt);
        Overlay o = Build(h);
        // Set after Build, so only the fill runs under the row's time scale. At scale 0 the values
        // must be the same as at 1.
        engine::Time::SetTimeScale(row.timeScale);
        int calls = 0;
        LoadingScreen::Run(row.seconds, [&] {
            ++calls;
            engine::Log::Info("done");
        });
        // Each pass checks first and steps afterwards, so entry i is the state after i frames. The
        // last step is the one that fires the callback.
        for (size_t i = 0; i < row.fills.size(); ++i) {
            EXPECT_TRUE(o.canvas->activeSelf()) << row.what << ", frame " << i;
            EXPECT_EQ(o.canvas->transform()->GetSiblingIndex(), 1) << row.what << ": drawn over its siblings";
            EXPECT_FLOAT_EQ(o.fill->fillAmount(), row.fills[i]) << row.what << ", frame " << i;
            EXPECT_EQ(calls, 0) << row.what << ", frame " << i;
            h.Step();
        }
        EXPECT_EQ(calls, 1) << row.what;
        EXPECT_FALSE(o.canvas->activeSelf()) << row.what;
        const int show = LineAt(h, "Show MREC"), done = LineAt(h, "done"), off = LineAt(h, "Off MREC");
        // LineAt gives -1 for a missing line, which would count as earlier than "done"; hence the
        // check that show is not negative.
        EXPECT_TRUE(show >= 0 && show < done && done < off) << row.what << ": " << show << " " << done << " " << off;
        // A few idle frames more, to show that a finished screen doesn't take the ad down again.
        h.Step(3);
        EXPECT_EQ(h.LogCount("Off MREC"), 1) << row.what;
    }
}

TEST(LoadingScreenTest, AShowDuringAFillRestartsItAndDropsTheEarlierCallback) {
    engine::testkit::Harness h(kDt);
    Overlay o = Build(h);
    LoadingScreen::Run(Note("first"));
    // The bar goes from 0.25 to 0.75 in these two frames, so the 0.25 read after the second Run
    // can only come from a restart.
    h.Step(2);
    LoadingScreen::Run(Note("second"));
    EXPECT_FLOAT_EQ(o.fill->fillAmount(), 0.25f) << "filling again from empty";
    h.Step(10);
    EXPECT_FALSE(h.LogContains("first"));
    EXPECT_EQ(h.LogCount("second"), 1);
    EXPECT_EQ(h.LogCount("Show MREC"), 2);
    // Two shows but one take-down: the screen that was cut short doesn't log its own.
    EXPECT_EQ(h.LogCount("Off MREC"), 1);
}

TEST(LoadingScreenTest, AScreenStartedFromACompletionIsUpBeforeTheFirstTakesTheAdDown) {
    engine::testkit::Harness h(kDt);
    Overlay o = Build(h);
    bool upWhenStarted = false;
    LoadingScreen::Run([&] {
        LoadingScreen::Run(Note("second"));
        // Read inside the callback, straight after the inner Run, before the finishing screen does
        // the rest of its work.
        upWhenStarted = o.canvas->activeSelf() && o.fill->fillAmount() == 0.25f;
    });
    // The fifth step ends the first screen and starts the second within the same frame.
    h.Step(5);
    EXPECT_TRUE(upWhenStarted);
    const int secondShow = LineAt(h, "Show MREC", LineAt(h, "Show MREC") + 1);
    EXPECT_GT(LineAt(h, "Off MREC"), secondShow) << "the finishing screen takes the ad down after the new one began";
    // Both screens use the same canvas, so the one that finishes must not hide it while the new
    // one is filling.
    EXPECT_TRUE(o.canvas->activeSelf());
    h.Step(5);
    EXPECT_EQ(h.LogCount("second"), 1);
    EXPECT_EQ(h.LogCount("Off MREC"), 2);
    EXPECT_FALSE(o.canvas->activeSelf());
}

TEST(LoadingScreenTest, WithoutTheOverlayTheActionRunsInsideTheCallAndTheAdComesDownAfterIt) {
    engine::testkit::Harness h(kDt);
    // No canvas and no bar, only the component. No frame is stepped before the checks on the
    // action, so it must have run inside Run.
    Build(h, false);
    bool ran = false;
    LoadingScreen::Run([&] {
        ran = true;
        engine::Log::Info("done");
    });
    EXPECT_TRUE(ran);
    EXPECT_LT(LineAt(h, "Show MREC"), LineAt(h, "done"));
    EXPECT_LT(LineAt(h, "done"), LineAt(h, "Off MREC"));
    // With nothing to show, this call must pass quietly and leave the count of take-downs at one.
    LoadingScreen::ShowInstant();
    h.Step();
    EXPECT_EQ(h.LogCount("Off MREC"), 1);
}

TEST(LoadingScreenTest, ShowInstantPutsTheOverlayUpWithoutATimer) {
    engine::testkit::Harness h(kDt);
    Overlay o = Build(h);
    LoadingScreen::ShowInstant();
    // 20 frames are 5 seconds, five times the screen's duration: a running timer would have moved
    // the bar or closed the overlay by then.
    h.Step(20);
    EXPECT_TRUE(o.canvas->activeSelf());
    EXPECT_FLOAT_EQ(o.fill->fillAmount(), 0.06f);
    EXPECT_FALSE(h.LogContains("MREC"));
}
