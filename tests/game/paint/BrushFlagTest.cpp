// --brush RRGGBB: six hex digits in either case; anything else is one log line and white.

#include "Assets/Scenes/Scenes.h"

#include "engine/app/AppOptions.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

TEST(BrushFlagTest, SixHexDigitsOrWhiteWithALogLine) {
    struct Case {
        const char* text;
        Color brush;
        bool logged;
    };
    // The empty text is the one row that gives white without a log line, as it is what an absent
    // flag yields. "FF 030" has the right length but a space among its digits, so counting
    // characters is not enough.
    const Case cases[] = {
        {"FF3030", Color32(255, 48, 48, 255), false},
        {"ff3030", Color32(255, 48, 48, 255), false},
        {"00a0Fe", Color32(0, 160, 254, 255), false},
        {"", Color::white, false},
        {"FF30", Color::white, true},
        {"GG3030", Color::white, true},
        {"#FF3030", Color::white, true},
        {"FF303080", Color::white, true},
        {"FF 030", Color::white, true},
    };
    for (const Case& c : cases) {
        // A harness for each row, set up before the call, keeps one row's log lines out of the
        // next row's count.
        testkit::Harness h;
        EXPECT_EQ(scenes::BrushFlagColor(c.text), c.brush) << c.text;
        const std::string line = std::string("[Scene] --brush takes six hex digits RRGGBB, not \"") + c.text +
                                 "\"; the brush stays white.";
        EXPECT_EQ(h.LogCount(line), c.logged ? 1 : 0) << c.text;
    }
}

TEST(BrushFlagTest, TheCommandLineKeepsTheTextForTheGame) {
    const char* given[] = {"hideseek", "--brush", "zz", "--start-mode", "2"};
    AppOptions o;
    std::string error;
    // Parsing succeeds although "zz" is no colour: the command line only carries the text, and
    // BrushFlagColor judges it later.
    ASSERT_EQ(AppOptions::Parse(5, given, scenes::CommandLineFlags(), o, error), ParseStatus::Run) << error;
    EXPECT_EQ(o.ExtraText("brush"), "zz");
    EXPECT_EQ(o.ExtraInt("start-mode", 0), 2);

    const char* absent[] = {"hideseek"};
    // The options are reset inside the call, so the "zz" of the first parse cannot linger and hide
    // a missing default.
    ASSERT_EQ(AppOptions::Parse(1, absent, scenes::CommandLineFlags(), o = {}, error), ParseStatus::Run);
    EXPECT_EQ(o.ExtraText("brush"), "");

    const char* bare[] = {"hideseek", "--brush"};
    // A flag at the very end has no value to take, which stops the parse, unlike a value that is
    // merely no colour.
    EXPECT_EQ(AppOptions::Parse(2, bare, scenes::CommandLineFlags(), o = {}, error), ParseStatus::Bad);
    EXPECT_NE(error.find("--brush needs a value (RRGGBB)"), std::string::npos) << error;
}
