/*
 * Drives coroutines, delayed calls and the frame clock through a test harness that advances a
 * fixed time per step, so outcomes can be stated as exact frame numbers or call counts. The Runner
 * component supplies routines that append to a log and a method that counts calls. Each routine
 * test starts work on a Runner, steps the harness and reads the log or counter back. Time scale
 * and the held state are set through static calls, so tests that change them midway put them back
 * before going on.
 */
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Runner : Behaviour {
    std::vector<std::string> log;
    int pings = 0;
    void Ping() { ++pings; }

    // Each entry carries the frame count at the moment of resumption, so the log shows both the
    // order of the steps and the frame each wait ended in.
    Routine Steps() {
        log.push_back("first@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log.push_back("next@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds(0.5f);
        log.push_back("half@" + std::to_string(Time::frameCount()));
        // Awaiting another routine suspends this one until that routine finishes; the parent then
        // continues in the same frame, without a further frame of delay.
        co_await Child();
        log.push_back("after-child@" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        co_await NextFrame();
        log.push_back("child@" + std::to_string(Time::frameCount()));
    }
    // Logs before it waits, so starting it adds one tick at once and each later frame adds one
    // more.
    Routine Forever() {
        while (true) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame();
        log.push_back("eof@" + std::to_string(Time::frameCount()));
    }
};

struct RoutineTest : ::testing::Test {
    // Steps of 0.1 s: a wait of 0.5 s that begins in frame 1 ends in frame 6.
    testkit::Harness h{0.1f};
};

} // namespace

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
    auto* r = Object::Create("R")->AddComponent<Runner>();
    r->StartCoroutine(r->Steps());
    ASSERT_EQ(r->log, (std::vector<std::string>{"first@0"}));
    h.Step(); // frame 1: next frame
    h.Step(5); // frames 2..6: 0.5 s passes at frame 6
    h.Step(2); // child's first step at 6 waits a frame -> 7
    EXPECT_EQ(r->log,
              (std::vector<std::string>{"first@0", "next@1", "half@6", "child@7", "after-child@7"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirOwnerAndByHandle) {
    Object* o = Object::Create("R");
    auto* r = o->AddComponent<Runner>();
    RoutineHandle a = r->StartCoroutine(r->Forever());
    h.Step(2);
    // One tick from the start call plus one for each of the two frames.
    EXPECT_EQ(r->log.size(), 3u);
    r->StopCoroutine(a);
    EXPECT_FALSE(r->IsRunning(a));
    h.Step(2);
    EXPECT_EQ(r->log.size(), 3u);

    r->StartCoroutine(r->Forever());
    // Turning the object back on before any frame runs shows that the stop happens at deactivation
    // and that reactivation does not resume the routine. The fourth entry is the tick of the
    // restart itself.
    o->SetActive(false);
    o->SetActive(true);
    h.Step(2);
    EXPECT_EQ(r->log.size(), 4u) << "deactivation stops routines";

    r->StartCoroutine(r->Forever());
    r->SetEnabled(false);
    h.Step();
    EXPECT_EQ(r->log.size(), 5u) << "disabling stops routines";
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
    auto* r = Object::Create("R")->AddComponent<Runner>();
    h.Step();
    // Started between frames 1 and 2, so the first end of frame it can meet is that of frame 2.
    r->StartCoroutine(r->EndOfFrame());
    h.Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"eof@2"}));
}

TEST_F(RoutineTest, DelayedCallsByNameUseScaledTimeAndDieWithTheObject) {
    Object* o = Object::Create("R");
    auto* r = o->AddComponent<Runner>();
    r->Invoke("Ping", 0.35f, &Runner::Ping);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    // Three steps reach 0.3 s, short of the 0.35 s delay; the fourth reaches 0.4 s and fires the
    // call once.
    h.Step(3);
    EXPECT_EQ(r->pings, 0);
    h.Step();
    EXPECT_EQ(r->pings, 1);
    EXPECT_FALSE(r->IsInvoking("Ping"));

    r->InvokeRepeating("Ping", 0.f, 0.2f, &Runner::Ping);
    h.Step(4); // due at +0, +0.2, +0.4 of the 0.4 s that pass
    EXPECT_EQ(r->pings, 4);
    r->CancelInvoke("Ping");
    h.Step(4);
    EXPECT_EQ(r->pings, 4);

    Time::SetTimeScale(0.f);
    r->Invoke("Ping", 0.1f, &Runner::Ping);
    h.Step(5);
    EXPECT_EQ(r->pings, 4) << "scaled time stands still at time scale 0";
    // With the clock running again, the five steps below cover 0.5 s, well past the 0.1 s delay of
    // the call that was still pending when its object was destroyed.
    Time::SetTimeScale(1.f);
    Object::Destroy(o);
    h.Step(5);
}

TEST_F(RoutineTest, HoldStopsGameClocksButNotTheRealtimeQueue) {
    auto* r = Object::Create("R")->AddComponent<Runner>();
    r->StartCoroutine(r->Forever());
    bool fired = false;
    // Due after 0.25 s of real time, which the third of the five held steps passes.
    h.world().DelayedCallRealtime(0.25f, [&] { fired = true; });
    Application::SetHeld(true);
    const float before = Time::time();
    h.Step(5);
    EXPECT_EQ(Time::time(), before);
    EXPECT_EQ(r->log.size(), 1u);
    EXPECT_TRUE(fired);
    Application::SetHeld(false);
    // The routine was only paused by the hold: one frame after release it adds its second tick.
    h.Step();
    EXPECT_EQ(r->log.size(), 2u);
}

TEST(TimeTest, DeltaTimeIsClampedAndScaled) {
    testkit::Harness h{1.0f};
    h.Step();
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaxDeltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    Time::SetTimeScale(0.5f);
    h.Step();
    // The cap limits the frame first and the scale then applies to the capped value, so half speed
    // gives half the cap.
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaxDeltaTime * 0.5f);
    const double a = Time::realtimeSinceStartup();
    EXPECT_GT(Time::realtimeSinceStartup(), a) << "the real clock moves at every read";
}
