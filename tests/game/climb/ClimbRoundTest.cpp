// The game scene as it ships: a chosen pose never outlives its round (Home and every round start
// clear it), and a scripted hide round in which the player takes a wall's colour with the
// eyedropper, paints its body, walks to a wall, climbs it, strikes a pose from the panel, climbs
// down again keeping it and goes Home, which clears it.

#include "ClimbFixture.h"

#include "GameModeManager.h"
#include "HomeUI.h"
#include "PoseSelectorUI.h"
#include "VorliskPaint.h"
#include "WallClimber.h"
#include "tests/game/eyedrop/VorliskPaintEyedropAccess.h"
#include "Assets/Scenes/Scenes.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Loads the shipped scene and finds the objects the tests drive. The pointers stay null if the
// scene lacks one, so a test has to check those it relies on.
struct GameScene {
    testkit::Harness h;
    GameModeManager* gmm = nullptr;
    PoseSelectorUI* pose = nullptr;
    WallClimber* climber = nullptr;

    GameScene() {
        // Sets the screen size and the path resolver before the scene loads. Without the resolver,
        // script lines that tap an object by its path have no point to land on.
        climbtest::ScreenForScripts();
        scenes::RegisterAll();
        EXPECT_TRUE(SceneManager::LoadSceneNow("SampleScene"));
        h.Step(2);
        gmm = Object::FindObjectOfType<GameModeManager>();
        pose = Object::FindObjectOfType<PoseSelectorUI>();
        climber = Object::FindObjectOfType<WallClimber>();
    }

    void Run(const std::string& lines, float seconds) { climbtest::RunScript(h, lines, seconds); }
    // Gives a path's screen point as the "x y" text that script lines take. An unknown path
    // records a failure and yields "0 0", so the script still parses and the test runs on to its
    // other checks.
    static std::string Point(const std::string& path) {
        const auto p = UIPaths::ScreenPoint(path);
        EXPECT_TRUE(p.has_value()) << path;
        return p ? std::to_string(p->x) + " " + std::to_string(p->y) : std::string("0 0");
    }
    int Pose() const { return Object::Find("Player")->GetComponent<Animator>()->GetInteger("Pose"); }
};

} // namespace

TEST(PoseMendTest, NoPoseOutlivesItsRound) {
    struct Case {
        const char* name;
        std::function<void(GameModeManager&)> next;
    };
    const std::vector<Case> cases = {
        {"back Home", [](GameModeManager& g) { g.ShowMenu(); }},
        {"the next hide round", [](GameModeManager& g) { g.StartMode2(); }},
        {"a seek round", [](GameModeManager& g) { g.StartMode1(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so a pose left over from one transition cannot hide a failure
        // in the next.
        GameScene s;
        ASSERT_NE(s.gmm, nullptr);
        ASSERT_NE(s.pose, nullptr);
        s.gmm->StartMode2();
        s.h.Step(1);
        // The argument is a slot index, not a pose number. Slot 1 happens to set pose 1, while the
        // panel's Slot1 button further down sets pose 4.
        s.pose->PickSlot(1);
        ASSERT_EQ(s.Pose(), 1);
        c.next(*s.gmm);
        // Read before another frame runs, so the transition itself must clear the pose. The check
        // after the step shows that no later update brings it back.
        EXPECT_FALSE(s.pose->HasPose());
        EXPECT_EQ(s.Pose(), 0);
        s.h.Step(1);
        EXPECT_EQ(s.Pose(), 0);
    }
}

TEST(ClimbRoundTest, EyedropPaintClimbPickSlot1ClimbDownThePoseStaysHomeClearsIt) {
    GameScene s;
    // Through Home's road, so that Home hands the round its controls.
    Object::FindObjectOfType<HomeUI>()->PlayAgainHide();
    s.h.StepSeconds(1.0f);
    ASSERT_TRUE(s.gmm->RoundActive());
    Transform* player = Object::Find("Player")->transform();

    // Painting: the eyedropper takes a wall's colour, then a stroke across the body wears it.
    auto* paint = Object::FindObjectOfType<VorliskPaint>();
    ASSERT_NE(paint, nullptr);
    // The script's waits add up to 0.2 s and it is run for 0.3 s. A run shorter than its waits
    // would drop the last lines.
    s.Run("tap UI/PaintUICanvas/PaintGateButton\nwait 0.1\n"
          "tap UI/InGameHideCanvas/VorliskPaintCanvas/PickerPanel/EyeBtn\nwait 0.1", 0.3f);
    ASSERT_TRUE(paint->DrawingActive());
    ASSERT_EQ(VorliskPaintEyedropAccess::Tool(*paint), VorliskPaint::Mode::Eyedrop);
    Vector2 wall;
    // Right of the open panel.
    ASSERT_TRUE(FindWallTouch(wall, 0.65f, 0.55f));
    Color albedo;
    ASSERT_TRUE(VorliskPaintEyedropAccess::TryRaycastAlbedo(*paint, wall, albedo));
    const std::string at = std::to_string(wall.x) + " " + std::to_string(wall.y);
    // If an interface object lay over this point it would take the touch, and the eyedropper would
    // never see the wall.
    ASSERT_EQ(engine::EventSystem::Raycast(wall), Object::Find("Scene")) << "a touch there reaches the 3D view";
    s.Run("down " + at + " 4\nwait 0.1\nup " + at + " 4\nwait 0.1", 0.3f);
    EXPECT_EQ(VorliskPaintEyedropAccess::Brush(*paint), albedo) << "the pick is the wall's albedo";
    // Taken after the colour is picked and before the stroke, so a change in the average can only
    // come from painting.
    Color before;
    ASSERT_TRUE(paint->TryGetAverageBodyColor(before));
    // Projects the player's pivot, which is at the hips, so the stroke starts on the body wherever
    // the camera stands.
    const Vector3 chest = Camera::main()->WorldToScreenPoint(player->position());
    const std::string body = std::to_string(chest.x) + " " + std::to_string(chest.y);
    // The last tap closes painting again. The walk below needs drawing to be off, so that the
    // finger steers and does not paint.
    s.Run("drag " + body + " 0 -40 0.3\nwait 0.1\ntap UI/PaintUICanvas/PaintGateButton\nwait 0.1", 0.6f);
    Color after;
    ASSERT_TRUE(paint->TryGetAverageBodyColor(after));
    EXPECT_NE(after, before) << "the stroke painted the body";
    EXPECT_FALSE(paint->DrawingActive());

    // From the spawn straight on to the south wall, facing it.
    const std::string stick = GameScene::Point("UI/InGameHideCanvas/PlayerControlsCanvas/Joystick");
    const auto p = UIPaths::ScreenPoint("UI/InGameHideCanvas/PlayerControlsCanvas/Joystick");
    const std::string pushed = std::to_string(p->x) + " " + std::to_string(p->y - 150.0f);
    // Holds the stick for 3.6 s and then gives the player 0.3 s to come to rest before the wall
    // check. Both fit in the 4.2 s run.
    s.Run("down " + stick + " 2\nmove " + pushed + " 2\nwait 3.6\nup " + pushed + " 2\nwait 0.3", 4.2f);
    ASSERT_TRUE(Object::Find("ClimbButtonsCanvas")) << "a wall is in reach: the climb buttons show";
    // This is the pivot's height while standing, about 7 above the real floor. The climb and the
    // landing are both measured against it.
    const float floorY = player->position().y;

    const std::string up = GameScene::Point("UI/InGameHideCanvas/ClimbButtonsCanvas/ClimbUp");
    // At 8 units a second, 1.2 s of holding climbs about 9.6, so the check for more than 8 leaves
    // room for the frame that attaches and for script timing.
    s.Run("down " + up + " 3\nwait 1.2\nup " + up + " 3", 1.4f);
    ASSERT_TRUE(s.climber->IsOnWall());
    EXPECT_GT(player->position().y - floorY, 8.0f);
    EXPECT_EQ(s.Pose(), 1) << "the climber's clinging pose";

    // Picked while clinging. Pose 4 differs from the climber's own pose 1, so the checks after
    // this can tell which of the two is in force.
    s.Run("tap UI/PaintUICanvas/Btn_DoiDang\nwait 0.1\ntap UI/PaintUICanvas/PosePanel/Slot1", 0.5f);
    EXPECT_EQ(s.Pose(), 4);

    const std::string down = GameScene::Point("UI/InGameHideCanvas/ClimbButtonsCanvas/ClimbDown");
    // 2.5 s at 8 units a second would cover 20, about twice the climb, so the player reaches the
    // ground with time to spare.
    s.Run("down " + down + " 3\nwait 2.5\nup " + down + " 3", 2.7f);
    EXPECT_FALSE(s.climber->IsOnWall());
    EXPECT_NEAR(player->position().y, floorY, 0.5f) << "back on the floor";
    EXPECT_EQ(s.Pose(), 4) << "the pose stays";
    EXPECT_TRUE(s.pose->HasPose());

    // Home through the round menu.
    s.Run("tap UI/InGameHideCanvas/RoundMenuCanvas/MenuButton\nwait 0.2\n"
          "tap UI/InGameHideCanvas/RoundMenuCanvas/MenuDim/Panel/ModesButton\nwait 0.2",
          0.5f);
    // The round has to end through the menu's buttons, as no method is called directly here.
    // Leaving it clears both the panel's choice and the animator's value.
    EXPECT_FALSE(s.gmm->RoundActive());
    EXPECT_FALSE(s.pose->HasPose());
    EXPECT_EQ(s.Pose(), 0);
}
