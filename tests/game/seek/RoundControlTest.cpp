// The seekers' round control: the grace period and the round clock, the start button, the win,
// the stop and the revive, with no services in the scene.

#include "SeekFixture.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Vector3;
using State = BotSeekController::State;

// Compared character for character with the result text, line break included.
const char* const kWinText = "YOU WIN!\nThe seekers never found you.";

// A scene for the round clock alone, with no room and, unless a test adds them, no seekers. The
// static helpers read the status UI by object name from the scene, while the round state comes
// straight from the controller.
struct Round {
    engine::testkit::Harness h;
    BotSeekController* c = nullptr;

    // The start button, when asked for, exists before the controller's first frame looks it up.
    explicit Round(bool withPlayer = true, bool withStartButton = false) {
        if (withPlayer) seektest::MakePlayer({-30.0f, 0.0f, -30.0f});
        // Created inactive, so a test that later sees it active knows the controller switched it
        // on. Tests must look it up with FindIncludingInactive.
        if (withStartButton) Object::Create("Button Start")->SetActive(false);
        c = seektest::MakeController(h);
        // With an empty bot list nobody can catch the player, so a hide round runs until its clock
        // is out.
        c->SetBots({});
    }
    State state() const { return BotSeekAccess::State(*c); }
    // Gives null when the object or its Text is missing. Status and Result use the pointer
    // unchecked, so they need the controller's UI to exist already.
    static engine::Text* TextOf(const char* name) {
        Object* o = Object::FindIncludingInactive(name);
        return o ? o->GetComponent<engine::Text>() : nullptr;
    }
    static std::string Status() { return TextOf("SeekStatus")->text; }
    static std::string Result() { return TextOf("SeekResult")->text; }
    // Searches inactive objects as well because the canvas is also queried while it is hidden.
    static bool CanvasShown() { return Object::FindIncludingInactive("SeekStatusCanvas")->activeSelf(); }
};

TEST(SeekClock, ReadOuts) {
    struct Row {
        const char* what;
        State s;
        float graceLeft, graceTime, timeLeft, roundTime;
        int seconds;
        float fraction;
    };
    // Seconds round up, so 7.2 reads 8 and 12.5 reads 13, and 0 appears only once the clock has
    // run out. The fraction is the time left over the full time, held between 0 and 1: 7.2 / 8 =
    // 0.9, 0.5 / 0.01 = 50 becomes 1, and 60 / 45 = 1.33 becomes 1. The idle row has 3.0 of grace
    // left to show that this value is ignored.
    const Row rows[] = {
        {"grace counts the grace clock", State::Grace, 7.2f, 8.0f, 45.0f, 45.0f, 8, 0.9f},
        {"grace time 0 divides by 0.01 and clamps", State::Grace, 0.5f, 0.0f, 45.0f, 45.0f, 1, 1.0f},
        {"searching counts the round clock", State::Searching, 0.0f, 8.0f, 30.0f, 45.0f, 30, 30.0f / 45.0f},
        {"over with the clock run out", State::Over, 0.0f, 8.0f, -0.2f, 45.0f, 0, 0.0f},
        {"seek-mode clock against roundTime clamps", State::Searching, 0.0f, 8.0f, 60.0f, 45.0f, 60, 1.0f},
        {"idle reads the round clock", State::Idle, 3.0f, 8.0f, 12.5f, 45.0f, 13, 12.5f / 45.0f},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(BotSeekController::ClockSeconds(r.s, r.graceLeft, r.timeLeft), r.seconds) << r.what;
        EXPECT_NEAR(BotSeekController::ClockFraction(r.s, r.graceLeft, r.graceTime, r.timeLeft, r.roundTime),
                    r.fraction, 1e-5f)
            << r.what;
    }
}

TEST(SeekClock, HideRoundGraceThenSearchThenWin) {
    Round r;
    r.c->StartSeeking();
    EXPECT_EQ(r.state(), State::Grace);
    EXPECT_TRUE(r.c->Active());
    EXPECT_EQ(r.c->TimerSeconds(), 8);
    EXPECT_TRUE(Round::CanvasShown());

    // Every text the status shows, in order, until the grace ends.
    std::vector<std::string> shown;
    int frames = 0;
    // The frame limit ends the loop if the grace never does, so a broken clock fails the checks
    // below instead of hanging the test.
    while (r.state() == State::Grace && frames < 1000) {
        r.h.Step(1);
        ++frames;
        // A text is stored only when it differs from the last one, so a second that lasts many
        // frames gives one entry, and a skipped or repeated number shows up in the comparison.
        if (shown.empty() || shown.back() != Round::Status()) shown.push_back(Round::Status());
    }
    std::vector<std::string> expected;
    for (int s = 8; s >= 1; --s) expected.push_back("Hide now! Seekers come in " + std::to_string(s) + "s");
    // The countdown goes from 1s straight to an empty text. No 0s is expected, because any time
    // left rounds up to at least 1 and the frame that uses it up also leaves the grace.
    expected.push_back("");
    EXPECT_EQ(shown, expected);
    // The clock moves in whole frames, so the end may miss 8 seconds by a frame or so.
    EXPECT_NEAR(frames * r.h.dt(), 8.0f, 2.0f * r.h.dt());

    EXPECT_EQ(r.state(), State::Searching);
    EXPECT_EQ(r.c->TimerSeconds(), 45);
    // The two steps bracket the 45 second round: 44.9 is just short of it and 44.9 + 0.2 = 45.1 is
    // just past.
    r.h.StepSeconds(44.9f);
    EXPECT_EQ(r.state(), State::Searching);
    // The hiding player is the one fugitive, and the count drops to 0 when the round is over, even
    // though the player won.
    EXPECT_EQ(r.c->FugitivesLeft(), 1);
    r.h.StepSeconds(0.2f);
    EXPECT_EQ(r.state(), State::Over);
    EXPECT_FALSE(r.c->Active());
    EXPECT_EQ(r.c->FugitivesLeft(), 0);
    EXPECT_EQ(r.c->TimerSeconds(), 0);
    // Without result popups the win is written into the result text.
    EXPECT_EQ(Round::Result(), kWinText);
    EXPECT_EQ(Round::Status(), "");
}

TEST(SeekClock, SkipGrace) {
    struct Row {
        const char* what;
        bool chasePlayer;
        bool searchingFirst;
        bool endsGrace;
    };
    const Row rows[] = {
        {"hide mode in grace: the search starts on the next frame", true, false, true},
        {"seek mode: nothing changes", false, false, false},
        {"hide mode while searching: nothing changes", true, true, false},
    };
    for (const Row& row : rows) {
        Round r;
        r.c->chasePlayer = row.chasePlayer;
        r.c->StartSeeking();
        if (row.searchingFirst) {
            // SkipGrace alone does not change the state; the following frame does. Both are needed
            // to put this row into the search before the call under test.
            r.c->SkipGrace();
            r.h.Step(1);
        }
        const State before = r.state();
        const float grace = BotSeekAccess::GraceLeft(*r.c);
        const float time = BotSeekAccess::TimeLeft(*r.c);
        r.c->SkipGrace(); // no root manager: the interstitial request does nothing
        EXPECT_EQ(r.state(), before) << row.what;
        // The call only sets the grace clock to zero. In the other rows it must leave the value
        // exactly as it was, so it is compared with the copy taken just before.
        EXPECT_EQ(BotSeekAccess::GraceLeft(*r.c), row.endsGrace ? 0.0f : grace) << row.what;
        EXPECT_EQ(BotSeekAccess::TimeLeft(*r.c), time) << row.what;
        if (!row.endsGrace) continue;
        r.h.Step(1);
        EXPECT_EQ(r.state(), State::Searching) << row.what;
    }
}

TEST(SeekClock, SeekModeWaitsForNobodyAndStopsAfterItsHuntTime) {
    Round r;
    r.c->chasePlayer = false;
    r.c->StartSeeking();
    EXPECT_FALSE(Round::CanvasShown());
    r.h.Step(1); // no round controller: the hider bots' countdown counts as over
    EXPECT_EQ(r.state(), State::Searching);
    // Seek mode runs on its own hunt time of 60, not the 45 of a hide round.
    EXPECT_EQ(r.c->TimerSeconds(), 60);
    // Again both sides of the end: 59.9 is still searching, 60.1 is over.
    r.h.StepSeconds(59.9f);
    EXPECT_EQ(r.state(), State::Searching);
    r.h.StepSeconds(0.2f);
    EXPECT_EQ(r.state(), State::Over);
    EXPECT_FALSE(Round::CanvasShown());
}

TEST(SeekClock, WithoutPlayerTheRoundStaysInGrace) {
    Round r(false);
    r.c->StartSeeking();
    // Longer than the 8 second grace, so a clock that ran without a player would have left it. The
    // timer still reading 8 shows that it is held, not merely slow.
    r.h.StepSeconds(10.0f);
    EXPECT_EQ(r.state(), State::Grace);
    EXPECT_EQ(r.c->TimerSeconds(), 8);
}

TEST(SeekClock, StartButtonShowsOnlyDuringTheHideGrace) {
    Round r(true, true);
    Object* btn = Object::FindIncludingInactive("Button Start");
    EXPECT_FALSE(btn->activeSelf()) << "idle";

    r.c->StartSeeking();
    // The button follows the state in the controller's frame update, so a frame has to pass after
    // StartSeeking before it can be read.
    r.h.Step(1);
    EXPECT_TRUE(btn->activeSelf()) << "hide grace";
    r.c->SkipGrace();
    r.h.Step(2);
    EXPECT_FALSE(btn->activeSelf()) << "searching";

    // The running round is stopped before the mode changes, so the next StartSeeking begins a full
    // round in seek mode.
    r.c->StopMode();
    r.c->chasePlayer = false;
    r.c->StartSeeking();
    r.h.Step(1);
    EXPECT_FALSE(btn->activeSelf()) << "seek mode";
}

TEST(SeekClock, StopModeEndsTheRound) {
    Round r(true, true);
    Object* btn = Object::FindIncludingInactive("Button Start");
    r.c->StartSeeking();
    r.h.Step(1);
    // Without a visible button at this point, the later check that StopMode hides it would prove
    // nothing.
    ASSERT_TRUE(btn->activeSelf());
    r.c->StopMode();
    // No frame is stepped between StopMode and these checks: state, canvas, button and result text
    // must all be cleared by the call itself.
    EXPECT_EQ(r.state(), State::Idle);
    EXPECT_FALSE(r.c->Active());
    EXPECT_FALSE(Round::CanvasShown());
    EXPECT_FALSE(btn->activeSelf());
    EXPECT_EQ(Round::Result(), "");
    // Letting time pass shows that no clock left over from the round moves the controller out of
    // idle.
    r.h.StepSeconds(2.0f);
    EXPECT_EQ(r.state(), State::Idle);
}

TEST(SeekClock, ReviveWithoutAdsDoesNothing) {
    Round r;
    r.c->StartSeeking();
    r.c->SkipGrace();
    // One frame ends the skipped grace and the search takes 45 seconds, so 46 is enough to finish
    // the round.
    r.h.StepSeconds(46.0f);
    ASSERT_EQ(r.state(), State::Over);
    // Both ways to a revive are tried from a finished round. With no ads service to grant one, the
    // round must stay over and the log must not contain the revive line.
    r.c->RevivePlayer();
    r.c->ShowDefeatFromCaught();
    r.h.Step(1);
    EXPECT_EQ(r.state(), State::Over);
    EXPECT_FALSE(r.h.LogContains("revived"));
}

TEST(SeekClock, GrantedReviveStartsAFreshGraceAndClock) {
    Round r;
    seektest::MakeBots(2);
    // The constructor gave the controller an empty list, so the names are set again once the bots
    // exist and before the round starts.
    r.c->SetBots(seektest::Names(2));
    r.c->StartSeeking();
    r.c->SkipGrace();
    r.h.StepSeconds(46.0f);
    ASSERT_EQ(r.state(), State::Over);
    // Puts the bots about 15.8 from their spawns, so the 0.01 tolerance below is met only if the
    // revive resets them.
    for (auto& b : BotSeekAccess::Bots(*r.c)) b.tf->SetPosition(b.originPos + Vector3(15.0f, 0.0f, 5.0f));

    // Enters where a granted revive arrives, without going through an ad. The checks that follow
    // run before any frame, so both clocks must hold their exact full values.
    BotSeekAccess::ReviveGranted(*r.c);
    EXPECT_EQ(r.state(), State::Grace);
    EXPECT_TRUE(r.c->Active());
    EXPECT_FLOAT_EQ(BotSeekAccess::GraceLeft(*r.c), 8.0f);
    EXPECT_FLOAT_EQ(BotSeekAccess::TimeLeft(*r.c), 45.0f);
    EXPECT_TRUE(Round::CanvasShown());
    EXPECT_EQ(Round::Result(), "");
    EXPECT_TRUE(r.h.LogContains("[BotSeek] Player revived — hide again!"));
    for (auto& b : BotSeekAccess::Bots(*r.c))
        EXPECT_LT(BotSeekController::HorizDist(b.tf->position(), b.originPos), 0.01f) << b.tf->object()->name();

    // The status text is written during a frame. After one frame slightly less than 8 seconds
    // remain, which still rounds up to 8.
    r.h.Step(1);
    EXPECT_EQ(Round::Status(), "Hide now! Seekers come in 8s");
}

} // namespace
