/*
 * Runs the player controls end to end: raw pointer input goes in at screen positions, and the
 * player, camera and button icon are checked at the other end. WiredScene creates the objects the
 * wiring looks for, wires them and steps once, after which CentreOf can turn a control's path into
 * a point to press. The active player is held in PlayerRef, outside the scene, so each scene
 * clears it when it ends.
 */
#include "CameraController.h"
#include "GameModeManager.h"
#include "JoystickMover.h"
#include "PlayerFixture.h"
#include "PlayerRef.h"
#include "ScoutCamButtonIcon.h"

#include "Assets/Scenes/Wiring.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace playertest;

namespace {

// The game scene's objects that the wiring expects, then the wiring itself.
// With `secondCharacter` the character choice has made "Player2" the active player.
struct WiredScene {
    // The order matters: the player, camera and game mode must exist, and PlayerRef must name the
    // chosen character, before the wiring runs. The step and the canvas update then give the
    // controls their final places.
    explicit WiredScene(bool secondCharacter = false) {
        Object* ui = Object::Create("UI");
        Object::Create("InGameHideCanvas", ui->transform());
        MakeSlab("Floor", 0.0f);
        player = MakeCharacter("Player", {0, 7.08f, 0});
        if (secondCharacter) {
            // The first character stays in the scene but inactive, so the wiring has to follow
            // PlayerRef and not the name "Player".
            player->SetActive(false);
            player = MakeCharacter("Player2", {0, 7.08f, 0});
            PlayerRef::SetActive(player->transform());
        }
        Object* camGo = Object::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 30, -60});
        camGo->AddComponent<Camera>();
        gmm = Object::Create("GameModeManager")->AddComponent<GameModeManager>();
        scenes::WirePlayerAndCamera(*SceneManager::activeScene());
        h.Step(1);
        Canvas::ForceUpdateCanvases();
    }

    Vector2 CentreOf(const char* path) const {
        Transform* t = Object::Find("UI")->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        const Vector3 c = RectTransform::Of(t->object())->worldCenter();
        return {c.x, c.y};
    }

    // Runs before the harness member is destroyed. Without it PlayerRef would keep pointing at
    // this scene's player when the next scene is built.
    ~WiredScene() { PlayerRef::SetActive(nullptr); }

    testkit::Harness h;
    Object* player = nullptr;
    GameModeManager* gmm = nullptr;
};

} // namespace

TEST(WiringTest, JoystickDragWalksThePlayerAndTheCameraFollows) {
    for (const bool secondCharacter : {false, true}) {
        SCOPED_TRACE(secondCharacter);
        WiredScene s(secondCharacter);
        auto* canvas = Object::Find("PlayerControlsCanvas")->GetComponent<Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->sortingOrder, 20);
        ASSERT_NE(Camera::main()->object()->GetComponent<CameraController>(), nullptr);
        ASSERT_NE(Object::FindObjectOfType<JoystickMover>(), nullptr);

        s.gmm->StartMode2();
        s.h.StepSeconds(1.0f);
        Transform* cam = Camera::main()->transform();
        // Read after a second of play, so that the start of the mode does not count as walking.
        const Vector3 p0 = s.player->transform()->position();
        const Vector3 c0 = cam->position();

        // Push the stick up for 3 s: away from the camera.
        const Vector2 stick = s.CentreOf("InGameHideCanvas/PlayerControlsCanvas/Joystick");
        Input::FeedPointerDown(0, stick);
        // The pointer moves 5 units per frame up to 150, like a real drag, and then stays there.
        for (int i = 1; i <= 30; ++i) {
            Input::FeedPointerMove(0, stick + Vector2(0, 5.0f * i));
            s.h.Step(1);
        }
        s.h.StepSeconds(2.5f);
        Input::FeedPointerUp(0, stick + Vector2(0, 150));
        s.h.Step(2);
        const Vector3 walked = s.player->transform()->position() - p0;
        // Three seconds at 12 units per second would be 36; the limit of 25 leaves room for the
        // stick's ramp and a slow start.
        EXPECT_GT(walked.z, 25.0f);
        // The camera's limit is lower than the player's because it may trail behind.
        EXPECT_GT(cam->position().z - c0.z, 20.0f);

        // Hold the rotate button for a second: a quarter turn clockwise.
        const float yaw0 = s.player->transform()->eulerAngles().y;
        const Vector2 rotate = s.CentreOf("InGameHideCanvas/PlayerControlsCanvas/Btn_XoayNhanVat");
        // A second pointer id keeps this press separate from the stick's pointer 0.
        Input::FeedPointerDown(1, rotate);
        s.h.StepSeconds(1.0f);
        Input::FeedPointerUp(1, rotate);
        s.h.Step(2);
        // DeltaAngle handles the wrap at 360: from 359 to 89 it gives 90, where plain subtraction
        // gives -270.
        EXPECT_NEAR(Mathf::DeltaAngle(yaw0, s.player->transform()->eulerAngles().y), 90.0f, 3.0f);
    }
}

TEST(WiringTest, ScoutButtonTogglesTheScoutViewAndItsIcon) {
    WiredScene s;
    s.gmm->StartMode2();
    s.h.Step(1);
    auto* rig = Camera::main()->object()->GetComponent<CameraController>();
    Object* button = Object::Find("ButtonCamera");
    auto* icon = button->GetComponent<ScoutCamButtonIcon>();
    auto* image = button->GetComponent<Image>();
    EXPECT_EQ(image->sprite, icon->offSprite);

    const Vector2 at = s.CentreOf("InGameHideCanvas/PlayerControlsCanvas/ButtonCamera");
    Input::FeedPointerDown(0, at);
    // A frame has to pass between press and release so that the press is seen before it ends.
    s.h.Step(1);
    Input::FeedPointerUp(0, at);
    s.h.Step(2);
    EXPECT_TRUE(rig->FreeLook());
    EXPECT_EQ(image->sprite, icon->onSprite);

    // The same point is tapped again, so the button must stay in place and pressable during the
    // scout view.
    Input::FeedPointerDown(0, at);
    s.h.Step(1);
    Input::FeedPointerUp(0, at);
    s.h.Step(2);
    EXPECT_FALSE(rig->FreeLook());
    EXPECT_EQ(image->sprite, icon->offSprite);
}
