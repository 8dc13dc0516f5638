// The hiders in the game scene: the wiring, and round control starting, reading and stopping
// them (the hiders of a round the player seeks, the countdown the allied seekers wait for).

#include "HideFixture.h"

#include "Assets/Scenes/Wiring.h"

#include "BotManager.h"
#include "GameModeManager.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;

TEST(HideRoundControl, WiredIntoTheSceneAndDrivenByRoundControl) {
    engine::testkit::Harness h;
    seektest::MakeRoom();
    seektest::MakePlayer({0.0f, 0.0f, -40.0f});
    Object* ui = Object::Create("UI");
    Object::Create("InGameHideCanvas", ui->transform());
    Object* spawner = Object::Create("BotManager");
    spawner->transform()->SetPosition({0.0f, 7.0f, 0.0f});
    auto* bots = spawner->AddComponent<BotManager>();
    bots->botPrefab = CharacterFactory::CreateBotTemplate();
    bots->botCount = 7;
    scenes::WireHiders(*engine::SceneManager::activeScene());
    auto* gmm = Object::Create("GameModeManager")->AddComponent<GameModeManager>();
    h.Step(1);

    auto* hide = Object::FindObjectOfType<BotHideController>();
    ASSERT_NE(hide, nullptr);
    Object* canvas = Object::FindIncludingInactive("HideStatusCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->transform()->parent()->object()->name(), "InGameHideCanvas");
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->sortingOrder, 9);
    EXPECT_FALSE(canvas->activeSelf()) << "round control is in the scene";
    EXPECT_FALSE(hide->Active());

    gmm->StartMode1();
    // Five fugitives, the player on the other side: five hider bots.
    EXPECT_EQ(BotHideAccess::Bots(*hide).size(), 5u);
    EXPECT_TRUE(hide->HideCountdownActive());
    EXPECT_TRUE(gmm->SeekerHideCountdown());
    EXPECT_EQ(gmm->FugitivesLeft(), 5);
    EXPECT_EQ(gmm->TimerSeconds(), 30);
    EXPECT_TRUE(canvas->activeSelf());

    BotHideAccess::Bots(*hide)[0].tf->object()->SetActive(false);
    EXPECT_EQ(gmm->FugitivesLeft(), 4);

    gmm->ShowMenu();
    EXPECT_FALSE(hide->Active());
    EXPECT_FALSE(gmm->SeekerHideCountdown());
    EXPECT_FALSE(canvas->activeSelf());

    // A round the player hides: four hider bots beside it, the countdown not the allies' business.
    gmm->StartMode2();
    EXPECT_EQ(BotHideAccess::Bots(*hide).size(), 4u);
    EXPECT_TRUE(hide->HideCountdownActive());
    EXPECT_FALSE(gmm->SeekerHideCountdown());
    EXPECT_FALSE(canvas->activeSelf());
}

} // namespace
