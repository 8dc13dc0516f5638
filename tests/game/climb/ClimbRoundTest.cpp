// The game scene as it ships: a chosen pose never outlives its round (Home and every round start
// clear it), and a scripted hide round in which the player walks to a wall, climbs it, strikes a
// pose from the panel and climbs down again keeping it.

#include "ClimbFixture.h"

#include "GameModeManager.h"
#include "HomeUI.h"
#include "PoseSelectorUI.h"
#include "WallClimber.h"
#include "Assets/Scenes/Scenes.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct GameScene {
    testkit::Harness h;
    GameModeManager* gmm = nullptr;
    PoseSelectorUI* pose = nullptr;
    WallClimber* climber = nullptr;

    GameScene() {
        climbtest::ScreenForScripts();
        scenes::RegisterAll();
        EXPECT_TRUE(SceneManager::LoadSceneNow("SampleScene"));
        h.Step(2);
        gmm = Object::FindObjectOfType<GameModeManager>();
        pose = Object::FindObjectOfType<PoseSelectorUI>();
        climber = Object::FindObjectOfType<WallClimber>();
    }

    void Run(const std::string& lines, float seconds) { climbtest::RunScript(h, lines, seconds); }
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
        GameScene s;
        ASSERT_NE(s.gmm, nullptr);
        ASSERT_NE(s.pose, nullptr);
        s.gmm->StartMode2();
        s.h.Step(1);
        s.pose->PickSlot(1);
        ASSERT_EQ(s.Pose(), 1);
        c.next(*s.gmm);
        EXPECT_FALSE(s.pose->HasPose());
        EXPECT_EQ(s.Pose(), 0);
        s.h.Step(1);
        EXPECT_EQ(s.Pose(), 0);
    }
}

TEST(ClimbRoundTest, ClimbPickSlot1ClimbDownThePoseStaysHomeClearsIt) {
    GameScene s;
    // Through Home's road, so that Home hands the round its controls.
    Object::FindObjectOfType<HomeUI>()->PlayAgainHide();
    s.h.StepSeconds(1.0f);
    ASSERT_TRUE(s.gmm->RoundActive());
    Transform* player = Object::Find("Player")->transform();

    // From the spawn straight on to the south wall, facing it.
    const std::string stick = GameScene::Point("UI/InGameHideCanvas/PlayerControlsCanvas/Joystick");
    const auto p = UIPaths::ScreenPoint("UI/InGameHideCanvas/PlayerControlsCanvas/Joystick");
    const std::string pushed = std::to_string(p->x) + " " + std::to_string(p->y - 150.0f);
    s.Run("down " + stick + " 2\nmove " + pushed + " 2\nwait 3.6\nup " + pushed + " 2\nwait 0.3", 4.2f);
    ASSERT_TRUE(Object::Find("ClimbButtonsCanvas")) << "a wall is in reach: the climb buttons show";
    const float floorY = player->position().y;

    const std::string up = GameScene::Point("UI/InGameHideCanvas/ClimbButtonsCanvas/ClimbUp");
    s.Run("down " + up + " 3\nwait 1.2\nup " + up + " 3", 1.4f);
    ASSERT_TRUE(s.climber->IsOnWall());
    EXPECT_GT(player->position().y - floorY, 8.0f);
    EXPECT_EQ(s.Pose(), 1) << "the climber's clinging pose";

    s.Run("tap UI/PaintUICanvas/Btn_DoiDang\nwait 0.1\ntap UI/PaintUICanvas/PosePanel/Slot1", 0.5f);
    EXPECT_EQ(s.Pose(), 4);

    const std::string down = GameScene::Point("UI/InGameHideCanvas/ClimbButtonsCanvas/ClimbDown");
    s.Run("down " + down + " 3\nwait 2.5\nup " + down + " 3", 2.7f);
    EXPECT_FALSE(s.climber->IsOnWall());
    EXPECT_NEAR(player->position().y, floorY, 0.5f) << "back on the floor";
    EXPECT_EQ(s.Pose(), 4) << "the pose stays";
    EXPECT_TRUE(s.pose->HasPose());

    s.gmm->ShowMenu();
    EXPECT_FALSE(s.pose->HasPose());
    EXPECT_EQ(s.Pose(), 0);
}
