// The hiders' round control: the hide countdown, the seek phase, the win and the time-up, the
// clock read-outs and BotCount, with no services and no result popups in the scene.

#include "HideFixture.h"

#include "GameModeManager.h"
#include "Ragdoll.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Vector3;

// A small room with a player and hiders, and short clocks so that whole rounds can be stepped
// through. The harness is the first member because the objects made in the constructor need its
// world.
struct Round {
    engine::testkit::Harness h;
    BotHideController* c = nullptr;

    explicit Round(int bots = 2, bool withRoundControl = false) {
        seektest::MakeRoom();
        seektest::MakePlayer({0.0f, 0.0f, -40.0f});
        seektest::MakeBots(bots);
        // The manager is created before the controller, so it is already in the scene when the
        // controller's start runs in MakeController.
        if (withRoundControl) Object::Create("GameModeManager")->AddComponent<GameModeManager>();
        c = hidetest::MakeController(h, seektest::Names(bots));
        // The times are set after the controller has started and before a test begins the
        // countdown, which reads them.
        c->hideDelay = 2.0f;
        c->seekTime = 3.0f;
    }
    // The lookup includes inactive objects, so the text can be read even while its canvas is
    // hidden.
    static std::string Status() { return Object::FindIncludingInactive("HideStatus")->GetComponent<engine::Text>()->text; }
    static bool CanvasShown() { return Object::FindIncludingInactive("HideStatusCanvas")->activeSelf(); }
    void StepUntilSeeking() {
        // The limit of 1000 frames makes a countdown that does not end fail the later checks
        // instead of hanging the test.
        for (int i = 0; i < 1000 && !BotHideAccess::Seeking(*c); ++i) h.Step(1);
    }
    void ShootAll() {
        // Each shot must be accepted, so the helper is only for use in a running seek phase with
        // all the hiders alive.
        for (auto& b : BotHideAccess::Bots(*c)) EXPECT_TRUE(c->TryShoot(b.tf->object()));
    }
};

TEST(HideClock, ReadOuts) {
    struct Row {
        const char* what;
        bool seeking;
        float seekTimer, seekTime, timer, hideDelay;
        int seconds;
        float fraction;
    };
    // Seconds are rounded up and do not go below 0: 29.2 reads 30, 12.5 reads 13 and -0.3 reads 0.
    // The fraction is clamped to the range 0 to 1: 0.5 / 0.01 is 50 and 90 / 60 is 1.5, and both
    // read 1.
    const Row rows[] = {
        {"countdown reads the hide clock", false, 60.0f, 60.0f, 29.2f, 30.0f, 30, 29.2f / 30.0f},
        {"seek phase reads the seek clock", true, 12.5f, 60.0f, 0.0f, 30.0f, 13, 12.5f / 60.0f},
        {"a clock run out reads 0", true, -0.3f, 60.0f, 0.0f, 30.0f, 0, 0.0f},
        {"extra time reads 30 against seekTime", true, 30.0f, 60.0f, 0.0f, 30.0f, 30, 0.5f},
        {"hideDelay 0 divides by 0.01 and clamps", false, 0.0f, 60.0f, 0.5f, 0.0f, 1, 1.0f},
        {"more than seekTime clamps to 1", true, 90.0f, 60.0f, 0.0f, 30.0f, 90, 1.0f},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(BotHideController::ClockSeconds(r.seeking, r.seekTimer, r.timer), r.seconds) << r.what;
        EXPECT_NEAR(BotHideController::ClockFraction(r.seeking, r.seekTimer, r.seekTime, r.timer, r.hideDelay),
                    r.fraction, 1e-5f)
            << r.what;
    }
}

TEST(HideClock, CountdownThenSeekThenWin) {
    Round r;
    r.c->BeginCountdown();
    EXPECT_TRUE(r.c->Active());
    EXPECT_TRUE(r.c->HideCountdownActive());
    // No frame has passed since the countdown began, so the clock still holds the full 2 seconds.
    EXPECT_EQ(r.c->TimerSeconds(), 2);
    EXPECT_FLOAT_EQ(r.c->TimerFraction(), 1.0f);
    EXPECT_TRUE(Round::CanvasShown());
    EXPECT_EQ(Round::Status(), "Hiders are hiding: 2s");
    // Shots are refused while the bots hide.
    EXPECT_FALSE(r.c->TryShoot(BotHideAccess::Bots(*r.c)[0].tf->object()));

    // Only changes of the text are recorded, so the result does not depend on the number of frames
    // per second. Because seconds are rounded up, 2s stands until one second is left and 1s until
    // the end, and no 0s appears.
    std::vector<std::string> shown{Round::Status()};
    while (r.c->HideCountdownActive()) {
        r.h.Step(1);
        if (shown.back() != Round::Status()) shown.push_back(Round::Status());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Hiders are hiding: 2s", "Hiders are hiding: 1s", ""}));
    EXPECT_TRUE(BotHideAccess::Seeking(*r.c));
    // The frame that ends the countdown takes nothing off the seek clock, which still reads its
    // full 3 seconds.
    EXPECT_EQ(r.c->TimerSeconds(), 3);
    EXPECT_FLOAT_EQ(r.c->TimerFraction(), 1.0f);

    r.ShootAll();
    EXPECT_EQ(r.c->BotCount(), 0);
    EXPECT_TRUE(r.h.LogContains("[BotHide] Hider shot: Bot2 (0 left)"));
    // The win is noticed on the next frame.
    EXPECT_FALSE(BotHideAccess::Over(*r.c));
    r.h.Step(1);
    EXPECT_TRUE(BotHideAccess::Over(*r.c));
    EXPECT_EQ(Round::Status(), "ALL FOUND!  You win.");
    // The extra frames show that the finished round is not judged again: the win is logged once,
    // and the clock does not run on to a time-up.
    r.h.Step(30);
    EXPECT_EQ(r.h.LogCount("[BotHide] All hiders found — WIN."), 1);
    EXPECT_FALSE(r.h.LogContains("[BotHide] Time's up."));
}

TEST(HideClock, TimeUpAndNoExtraTimeWithoutAds) {
    Round r;
    r.c->BeginCountdown();
    r.StepUntilSeeking();
    while (!BotHideAccess::Over(*r.c)) r.h.Step(1);
    EXPECT_EQ(Round::Status(), "TIME'S UP!");
    EXPECT_TRUE(r.h.LogContains("[BotHide] Time's up."));
    EXPECT_EQ(r.c->TimerSeconds(), 0);
    EXPECT_FLOAT_EQ(r.c->TimerFraction(), 0.0f);
    // Running out of time does not remove the hiders. Both are still counted, although they can no
    // longer be shot.
    EXPECT_EQ(r.c->BotCount(), 2);
    EXPECT_FALSE(r.c->TryShoot(BotHideAccess::Bots(*r.c)[0].tf->object())) << "the round is over";

    // Without the ad facade no reward is ever ready: the extra time does nothing.
    BotHideAccess::AddSeekTime(*r.c);
    // A few frames are given in case the extra time is granted late. The round must still be over
    // afterwards.
    r.h.Step(5);
    EXPECT_TRUE(BotHideAccess::Over(*r.c));
    EXPECT_EQ(r.c->TimerSeconds(), 0);
    EXPECT_FALSE(r.h.LogContains("+30s"));
}

TEST(HideClock, WinBeatsTimeUpInOneFrame) {
    Round r;
    r.c->BeginCountdown();
    r.StepUntilSeeking();
    // Almost nothing is left on the clock, so the next frame finds both that all hiders are dead
    // and that the time has run out. The win must be judged first.
    BotHideAccess::SeekTimer(*r.c) = 0.001f;
    r.ShootAll();
    r.h.Step(1);
    EXPECT_TRUE(r.h.LogContains("[BotHide] All hiders found — WIN."));
    EXPECT_FALSE(r.h.LogContains("[BotHide] Time's up."));
    EXPECT_EQ(Round::Status(), "ALL FOUND!  You win.");
}

TEST(HideClock, HideDelayZeroSeeksOnTheFirstFrame) {
    Round r;
    r.c->hideDelay = 0.0f;
    r.c->BeginCountdown();
    // The hiding routine's first slice ran inside the call.
    EXPECT_TRUE(BotHideAccess::Triggered(*r.c));
    EXPECT_GE(r.c->LastSpotPass().frames, 1);
    // The clock reads 0 at once, but the phase changes only during a frame, so the countdown still
    // counts as active until the step below.
    EXPECT_TRUE(r.c->HideCountdownActive());
    EXPECT_EQ(r.c->TimerSeconds(), 0);
    r.h.Step(1);
    EXPECT_FALSE(r.c->HideCountdownActive());
    EXPECT_TRUE(BotHideAccess::Seeking(*r.c));
}

TEST(HideClock, HidersDeadInTheCountdownWinOnceTheSeekPhaseBegins) {
    Round r;
    r.c->BeginCountdown();
    // The seekers' shots kill hiders whatever the hiders' clock says (mode 2).
    for (auto& b : BotHideAccess::Bots(*r.c))
        ASSERT_NE(Ragdoll::Trigger(b.tf.get(), b.tf->position(), Vector3::forward, 1.0f, true), nullptr);
    // The count falls although TryShoot was not called, since it looks at the ragdolls and not at
    // the controller's own kills.
    EXPECT_EQ(r.c->BotCount(), 0);
    // The win must wait for the whole countdown, even though no hider has been left alive since it
    // began.
    while (r.c->HideCountdownActive()) {
        EXPECT_FALSE(r.h.LogContains("WIN"));
        r.h.Step(1);
    }
    EXPECT_FALSE(r.h.LogContains("WIN")) << "the frame that begins the seek phase does not judge it";
    r.h.Step(1);
    EXPECT_TRUE(r.h.LogContains("[BotHide] All hiders found — WIN."));
}

TEST(HideClock, HideModeRunsSilentlyButLogs) {
    // Round control in the scene, its last round one in which the player hides.
    Round r(2, true);
    // Without a manager the controller may start by itself. With one in the scene it has to wait
    // for BeginCountdown.
    EXPECT_FALSE(r.c->Active()) << "a manager starts the mode";
    r.c->BeginCountdown();
    EXPECT_FALSE(Round::CanvasShown());
    r.StepUntilSeeking();
    while (!BotHideAccess::Over(*r.c)) r.h.Step(1);
    EXPECT_TRUE(r.h.LogContains("[BotHide] Time's up."));
    // The round is judged and logged as usual, but neither the text nor its canvas may tell the
    // hiding player about it.
    EXPECT_EQ(Round::Status(), "");
    EXPECT_FALSE(Round::CanvasShown());
    EXPECT_EQ(Object::FindIncludingInactive("AudioManager"), nullptr) << "no phase or countdown sounds";
}

TEST(HideClock, BotCountLeavesOutInactiveAndRagdollingBots) {
    Round r(3);
    // This is a reference to the controller's own list, so later changes that the controller makes
    // to a bot are seen through it.
    auto& bots = BotHideAccess::Bots(*r.c);
    EXPECT_EQ(r.c->BotCount(), 3);
    bots[0].tf->object()->SetActive(false);
    EXPECT_EQ(r.c->BotCount(), 2);
    // A ragdoll added after the lookup is found by BotCount.
    Ragdoll* ragdoll = Ragdoll::Trigger(bots[1].tf.get(), bots[1].tf->position(), Vector3::forward, 1.0f, false);
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(r.c->BotCount(), 1);
    // The handle is checked after BotCount has run, because that call is what fills it in.
    EXPECT_EQ(bots[1].ragdoll.get(), ragdoll);
    // The count is not a tally of deaths. A bot whose ragdoll is switched off is counted again.
    ragdoll->Deactivate();
    EXPECT_EQ(r.c->BotCount(), 2);
    // FugitivesLeft still includes the bot that was switched off above, which BotCount leaves out:
    // 3 against 2.
    EXPECT_EQ(r.c->FugitivesLeft(), 3);
}

TEST(HideClock, NoHiderBotsStayIdle) {
    Round r(0);
    EXPECT_EQ(r.c->BotCount(), 0);
    // Stopping must also work with an empty list and with no round begun.
    r.c->StopMode();
    EXPECT_FALSE(r.c->Active());
    EXPECT_FALSE(Round::CanvasShown());
}

} // namespace
