// The road a player takes first: the hide card on Home begins a round, the joystick walks the
// player and the camera follows, the rotate button turns it. Driven by the same script lines as
// screenshots.

#include "GameModeManager.h"
#include "ScriptedGame.h"

#include "engine/app/ScriptRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Runs the script for a fixed number of frames. Its clock starts at 0 on each call, and Update
// comes before Step so that the frame sees the input of its own moment. Lines due after `seconds`
// are not reached, so callers pass a little more than the script lasts.
void RunScript(testkit::Harness& h, ScriptRunner& script, float seconds) {
    const double start = Time::unscaledTime();
    const int frames = static_cast<int>(seconds / h.dt());
    for (int i = 0; i < frames; ++i) {
        script.Update(Time::unscaledTime() - start);
        h.Step();
    }
}

} // namespace

TEST(ScriptedRoundTest, JoystickWalksThePlayerTheCameraFollowsAndTheButtonTurns) {
    testkit::Harness h;
    ASSERT_TRUE(testgame::LoadGameForScripts());
    h.Step(2);
    auto* gmm = Object::FindObjectOfType<GameModeManager>();
    ASSERT_NE(gmm, nullptr);
    ScriptRunner home;
    home.LoadText("tap UI/HomeCanvas/ModeSelectCanvas/Btn_ModeHide\nwait 4.5");
    RunScript(h, home, 5.f);
    ASSERT_TRUE(gmm->RoundActive());

    Transform* player = Object::Find("Player")->transform();
    Transform* camera = Camera::main()->transform();
    const Vector3 playerStart = player->position();
    const Vector3 cameraStart = camera->position();
    // Taken before the walk, as the measure for the camera's distance after it.
    const float camToPlayer = Vector3::Distance(cameraStart, playerStart);

    ScriptRunner walk;
    walk.LoadText("drag UI/InGameHideCanvas/PlayerControlsCanvas/Joystick 0 150 3\nwait 1");
    // The drag lasts 3 s and the wait 1 s, which fits into 4.5 s.
    RunScript(h, walk, 4.5f);
    const Vector3 walked = player->position() - playerStart;
    // Height is left out, so only ground covered counts.
    EXPECT_GT(Vector3(walked.x, 0, walked.z).magnitude(), 15.f) << "three seconds of full stick walk far";
    EXPECT_GT(Vector3::Distance(camera->position(), cameraStart), 10.f) << "the camera moved with the player";
    EXPECT_NEAR(Vector3::Distance(camera->position(), player->position()), camToPlayer, camToPlayer * 0.5f)
        << "and kept its distance";

    const float yawBefore = player->eulerAngles().y;
    ScriptRunner turn;
    turn.LoadText("drag UI/InGameHideCanvas/PlayerControlsCanvas/Btn_XoayNhanVat 0 0 1");
    RunScript(h, turn, 1.5f);
    // DeltaAngle goes the short way round: from 350 to 15 degrees is 25, not -335. The absolute
    // value accepts a turn to either side.
    EXPECT_GT(std::abs(Mathf::DeltaAngle(yawBefore, player->eulerAngles().y)), 20.f);
}
