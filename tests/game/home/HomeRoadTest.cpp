// The whole road by taps, as a player takes it: Home, the seek card, three loading screens, the
// round, the round menu, Modes, Home; then the hide card, a walk with the joystick, and Home
// again. The script is the one screenshots are made with (home_road.txt); the test looks at the
// game at each of its "# check" lines.

#include "AudioManager.h"
#include "Bullet.h"
#include "GameModeManager.h"
#include "tests/game/scene/ScriptedGame.h"

#include "engine/app/ScriptRunner.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace engine;

namespace {

// The script's lines up to each "# check NAME", by name.
std::map<std::string, std::string> Segments(const std::string& file) {
    // A file that can't be opened gives an empty map, and every Run then reports its name as
    // unknown. Lines after the last "# check" belong to no name and are dropped; a name used twice
    // keeps the later text.
    std::ifstream in(file);
    std::map<std::string, std::string> out;
    std::string line, text;
    while (std::getline(in, line)) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // The prefix is 8 characters long: "# check home" is stored under "home".
        if (line.rfind("# check ", 0) == 0) {
            out[line.substr(8)] = text;
            text.clear();
        } else {
            text += line + "\n";
        }
    }
    return out;
}

// A missing object reads as inactive, so EXPECT_FALSE also passes for a name that isn't in the
// scene. Going by the hierarchy, a button under a hidden canvas counts as hidden even if its own
// flag is on.
bool Active(const char* name) {
    Object* o = Object::FindIncludingInactive(name);
    return o && o->activeInHierarchy();
}

// The manager's object can carry several audio sources, so it is enough that one of them plays the
// menu clip.
bool MenuMusicPlays() {
    AudioManager* a = AudioManager::Instance();
    for (AudioSource* s : a->object()->GetComponents<AudioSource>())
        if (s->clip() == a->themeMenu && s->isPlaying()) return true;
    return false;
}

class HomeRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so gmm is not used without a loaded
        // scene.
        ASSERT_TRUE(testgame::LoadGameForScripts());
        segments = Segments(HS_SOURCE_DIR "/tests/game/home/home_road.txt");
        gmm = Object::FindObjectOfType<GameModeManager>();
    }

    // Runs one segment to its end; returns the seconds from its first line to the round start,
    // or -1 when no round started in it.
    float Run(const std::string& name) {
        // EXPECT, because gtest's fatal ASSERT can't be used in a function that returns a value.
        // For an unknown name, segments[name] below adds an empty script and the run goes on after
        // the failure.
        EXPECT_TRUE(segments.count(name)) << name;
        ScriptRunner script;
        script.LoadText(segments[name]);
        // The script gets seconds since this point, so the times in each segment count from its
        // own start, whatever ran before it.
        const double start = Time::unscaledTime();
        // A round already running when the segment begins is not a start: "round menu" returns -1
        // although its round is on.
        const bool wasActive = gmm->RoundActive();
        float roundAt = -1.0f;
        // The script acts before the frame is stepped, so that frame sees its input. Even an empty
        // segment steps one frame.
        do {
            script.Update(Time::unscaledTime() - start);
            h.Step();
            // Only the first frame with the round on is recorded; the time includes that frame.
            if (!wasActive && roundAt < 0.0f && gmm->RoundActive())
                roundAt = static_cast<float>(Time::unscaledTime() - start);
        } while (!script.finished());
        return roundAt;
    }

    testkit::Harness h;
    std::map<std::string, std::string> segments;
    GameModeManager* gmm = nullptr;
};

} // namespace

// The segments share one running game, each starting from the state the one before it left, so
// they must keep the order of the script.
TEST_F(HomeRoad, BothModesAndBackByTapsAlone) {
    Run("home");
    EXPECT_TRUE(Active("HomeCanvas"));
    EXPECT_FALSE(Active("InGameHideCanvas"));
    EXPECT_FALSE(Active("PlayerControlsCanvas")) << "the round's controls are hidden at Home";

    const float seekSeconds = Run("seek round");
    ASSERT_GT(seekSeconds, 0.0f) << "the seek card started a round";
    std::printf("tap to round start (seek): %.2f s\n", seekSeconds);
    // The log is counted from the start of the test, so these totals hold only here, before the
    // hide round adds its own screens.
    EXPECT_EQ(h.LogCount("Show MREC"), 3) << "three loading screens";
    EXPECT_EQ(h.LogCount("Off MREC"), 3);
    EXPECT_TRUE(h.LogContains("[GameMode] Round start: playerSeeker=True"));
    EXPECT_TRUE(gmm->PlayerIsSeeker());
    EXPECT_FALSE(Active("HomeCanvas"));
    EXPECT_TRUE(Active("PlayerControlsCanvas"));
    EXPECT_FALSE(Active("Btn_XoayNhanVat")) << "rotate is for hiding";
    EXPECT_FALSE(Active("ButtonCamera")) << "scouting is for hiding";
    EXPECT_FALSE(Active("PaintGateButton")) << "painting is for hiding";
    EXPECT_TRUE(Active("FireBtn"));

    const float yaw = Object::Find("Player")->transform()->eulerAngles().y;
    Run("fired");
    EXPECT_FALSE(gmm->SeekerHideCountdown());
    // DeltaAngle takes the short way round: a turn from 350 to 10 degrees counts as 20, not 340.
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(yaw, Object::Find("Player")->transform()->eulerAngles().y)), 5.0f)
        << "the aim drag turns the player";
    EXPECT_FALSE(Object::FindObjectsOfType<Bullet>().empty()) << "the fire tap launched a bullet";

    Run("round menu");
    EXPECT_TRUE(Active("MenuDim"));
    EXPECT_TRUE(gmm->RoundActive()) << "the round goes on behind the menu";

    Run("home after seeking");
    EXPECT_FALSE(gmm->RoundActive());
    EXPECT_TRUE(Active("HomeCanvas"));
    EXPECT_FALSE(Active("MenuDim"));

    const float hideSeconds = Run("hide round");
    ASSERT_GT(hideSeconds, 0.0f) << "the hide card started a round";
    std::printf("tap to round start (hide): %.2f s\n", hideSeconds);
    EXPECT_TRUE(h.LogContains("[GameMode] Round start: playerSeeker=False"));
    EXPECT_TRUE(Active("Btn_XoayNhanVat"));
    EXPECT_TRUE(Active("ButtonCamera"));
    EXPECT_TRUE(Active("PaintGateButton"));

    Transform* player = Object::Find("Player")->transform();
    const Vector3 before = player->position();
    Run("walked");
    const Vector3 walked = player->position() - before;
    // Height is left out, so a fall or a climb can't pass for walking: a move of (6, 5, 8) has a
    // length of exactly 10 here, which is still too short.
    EXPECT_GT(Vector3(walked.x, 0, walked.z).magnitude(), 10.f) << "the joystick walks the hiding player";

    Run("home after hiding");
    EXPECT_FALSE(gmm->RoundActive());
    EXPECT_TRUE(Active("HomeCanvas"));
    EXPECT_FALSE(Active("InGameHideCanvas")) << "the HUD is hidden at Home";
    EXPECT_TRUE(MenuMusicPlays());
}
