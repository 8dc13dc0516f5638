// The game's command line as a new user types it: every number whole, finite and in range,
// every flag known, every value a value. A refusal is one line that names what was refused.

#include "Assets/Scenes/Scenes.h"

#include "engine/app/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AppOptions;
using engine::ParseStatus;

namespace {

// One command line without the program name, which the test puts in front. `named` is looked up
// only for Bad rows, so Run and Help rows leave it empty.
struct Case {
    std::vector<const char*> args;
    ParseStatus status;
    const char* named; // in the error line when refused
};

// Many rows sit on an edge or just past it. 18446744073709551615 is the largest unsigned 64-bit
// number and must pass, one more must be refused. 4294967297 is 2^32 + 1 and would turn into a
// harmless-looking 1 if it were cut to 32 bits, just as 4294967295 would turn into -1. The second
// Help row expects --help to win before the unknown flag after it is judged.
const Case kCases[] = {
    {{"--headless", "--seconds", "2"}, ParseStatus::Run, ""},
    {{"--headless", "--gl", "--screenshot", "a.png", "--at", "1.5", "--screenshot", "b.png", "--at", "2"},
     ParseStatus::Run, ""},
    {{"--room", "3", "--start-mode", "2", "--seed", "18446744073709551615"}, ParseStatus::Run, ""},
    {{"--frames", "2147483647", "--dt", "0.001", "--size", "64x8192"}, ParseStatus::Run, ""},
    {{"--help"}, ParseStatus::Help, ""},
    {{"--headless", "--help", "--bogus"}, ParseStatus::Help, ""},
    // Unknown flags and strays.
    {{"--headles"}, ParseStatus::Bad, "--headles"},
    {{"--room=2"}, ParseStatus::Bad, "--room=2"},
    {{"stray"}, ParseStatus::Bad, "stray"},
    {{"-h"}, ParseStatus::Bad, "-h"},
    // Values out of range, not finite or not whole.
    {{"--room", "99"}, ParseStatus::Bad, "--room"},
    {{"--room", "0"}, ParseStatus::Bad, "--room"},
    {{"--room", "4294967297"}, ParseStatus::Bad, "--room"},
    {{"--start-mode", "7"}, ParseStatus::Bad, "--start-mode"},
    {{"--start-mode", "4294967297"}, ParseStatus::Bad, "--start-mode"},
    {{"--start-mode", "1.5"}, ParseStatus::Bad, "--start-mode"},
    {{"--seconds", "nan"}, ParseStatus::Bad, "--seconds"},
    {{"--seconds", "inf"}, ParseStatus::Bad, "--seconds"},
    {{"--seconds", "-1"}, ParseStatus::Bad, "--seconds"},
    {{"--seconds", "1e400"}, ParseStatus::Bad, "--seconds"},
    {{"--seconds", " 2"}, ParseStatus::Bad, "--seconds"},
    {{"--seconds", "2s"}, ParseStatus::Bad, "--seconds"},
    {{"--dt", "nan"}, ParseStatus::Bad, "--dt"},
    {{"--dt", "1e-30"}, ParseStatus::Bad, "--dt"},
    {{"--dt", "0"}, ParseStatus::Bad, "--dt"},
    {{"--dt", "2"}, ParseStatus::Bad, "--dt"},
    {{"--frames", "4294967295"}, ParseStatus::Bad, "--frames"},
    {{"--frames", "4294967296"}, ParseStatus::Bad, "--frames"},
    {{"--frames", "-1"}, ParseStatus::Bad, "--frames"},
    {{"--seed", "-1"}, ParseStatus::Bad, "--seed"},
    {{"--seed", "18446744073709551616"}, ParseStatus::Bad, "--seed"},
    {{"--size", "12x"}, ParseStatus::Bad, "--size"},
    {{"--size", "1280x720x2"}, ParseStatus::Bad, "--size"},
    {{"--size", "99999x720"}, ParseStatus::Bad, "--size"},
    {{"--screenshot", "a.png", "--at", "nan"}, ParseStatus::Bad, "--at"},
    // A flag that takes a value never takes another flag, or nothing, as its value.
    {{"--log", "--headless"}, ParseStatus::Bad, "--headless"},
    {{"--script", "--gl"}, ParseStatus::Bad, "--gl"},
    {{"--room", "--start-mode", "1"}, ParseStatus::Bad, "--room"},
    {{"--seconds"}, ParseStatus::Bad, "--seconds"},
    {{"--data-dir", ""}, ParseStatus::Bad, "--data-dir"},
    // Screenshots need pixels, and a time belongs to a screenshot.
    {{"--headless", "--screenshot", "a.png"}, ParseStatus::Bad, "--gl"},
    {{"--at", "1"}, ParseStatus::Bad, "--at"},
};

// Puts each argument in quotes, so that an empty value or the leading space in ' 2' can be seen in
// a failure message.
std::string Line(const Case& c) {
    std::string line;
    for (const char* a : c.args) line += std::string(line.empty() ? "" : " ") + "'" + a + "'";
    return line;
}

TEST(CommandLineTest, EachCaseRunsHelpsOrIsRefusedByName) {
    const std::vector<engine::FlagDef> flags = scenes::CommandLineFlags();
    for (const Case& c : kCases) {
        // The program name takes index 0, as in main. Parse has to skip it, since a bare word such
        // as "stray" is refused from index 1 on.
        std::vector<const char*> argv = {"hideseek"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        AppOptions o;
        std::string error;
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it. Options
        // and error are new for each row, so nothing carries over.
        EXPECT_EQ(AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), flags, o, error), c.status) << Line(c);
        if (c.status != ParseStatus::Bad) continue;
        // The name need not be one that was typed: a headless screenshot is refused by naming
        // --gl, the flag it lacks.
        EXPECT_NE(error.find(c.named), std::string::npos) << Line(c) << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLineTest, ValuesLandWhereTheGameReadsThem) {
    const char* argv[] = {"hideseek", "--room",       "2",     "--screenshot", "a.png", "--at", "1.5",
                          "--seed",   "4294967297", "--dt",  "0.5",          "--frames", "3"};
    AppOptions o;
    std::string error;
    // 13 counts the strings in argv, the program name and six flags with a value each. The array
    // has no closing null, so the number must change together with the list.
    ASSERT_EQ(AppOptions::Parse(13, argv, scenes::CommandLineFlags(), o, error), ParseStatus::Run) << error;
    EXPECT_EQ(o.ExtraInt("room", 0), 2);
    // The call's own fallback is -1 and 0 is expected, so the default declared with the flag has
    // to win over the one the caller passes.
    EXPECT_EQ(o.ExtraInt("start-mode", -1), 0) << "an absent game flag reads as its default";
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_FLOAT_EQ(o.screenshots[0].atSeconds, 1.5f);
    // 2^32 + 1 again: a seed that went through 32 bits would read 1 here.
    EXPECT_EQ(o.seed, 4294967297u);
    EXPECT_FLOAT_EQ(o.dt, 0.5f);
    EXPECT_EQ(o.frames, 3);
}

TEST(CommandLineTest, HelpNamesEveryFlagWithItsDefault) {
    const std::string help = AppOptions::Help(scenes::CommandLineFlags());
    for (const char* flag : {"--help", "--headless", "--gl", "--draw-every-frame", "--dt", "--seconds", "--frames",
                             "--seed", "--data-dir", "--log", "--size", "--screenshot", "--at", "--script",
                             "--dump-scene", "--scene", "--room", "--start-mode"}) {
        // The space after the flag stops a short name from matching the start of a longer one, and
        // the two spaces before it pass over a flag mentioned inside a sentence.
        const size_t at = help.find(std::string("  ") + flag + " ");
        // This must end the test on failure, because substr throws when it starts at npos.
        ASSERT_NE(at, std::string::npos) << flag << "\n" << help;
        // Should the last line have no newline, the count becomes huge and substr simply stops at
        // the end of the text.
        const std::string line = help.substr(at, help.find('\n', at) - at);
        if (std::string(flag) == "--help") continue;
        EXPECT_NE(line.find("(default: "), std::string::npos) << line;
    }
}

} // namespace
