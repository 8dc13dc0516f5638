// The home flow in the real game scene: what a stored pending mode resumes, which children of
// "UI" Home hides, the hide-only buttons per mode, "ModesButton", missing screens and the
// play-again calls.

#include "Assets/Scenes/Scenes.h"
#include "GameModeManager.h"
#include "HomeUI.h"
#include "LevelManager.h"

#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Object;

namespace {

// Three loading screens of 1.2 s and a few frames.
constexpr float kRoadSeconds = 4.0f;

// Plain pointers into the loaded scene, which owns both components.
struct Game {
    HomeUI* home = nullptr;
    GameModeManager* gmm = nullptr;
};

// The game scene built but not started: whatever a test adds now exists when HomeUI starts.
Game Load() {
    // The scenes are registered before one is loaded by name. The caller makes its Harness first,
    // and its first Step starts the components.
    scenes::RegisterAll();
    EXPECT_TRUE(engine::SceneManager::LoadSceneNow("SampleScene"));
    return {Object::FindObjectOfType<HomeUI>(), Object::FindObjectOfType<GameModeManager>()};
}

// Reads the object's own flag and ignores its parents, since these tests check what was switched
// and not what can be seen. A missing object reads as off.
bool Active(const char* name) {
    Object* o = Object::FindIncludingInactive(name);
    return o && o->activeSelf();
}

const char* const kHideOnly[] = {"Btn_XoayNhanVat", "ButtonCamera"};

} // namespace

TEST(HomeUITest, AStoredPendingModeResumesItsMatchWithTheLoadingScreens) {
    // For a row without a round, the last two fields are not looked at. Mode 1 is a seeking round,
    // 2 a hiding round with the hide-only buttons, 0 a hiding round without them.
    struct Row {
        int pending;
        bool round;
        bool seeker;
        bool hideOnlyShown;
    };
    const Row rows[] = {
        {-1, false, false, false},
        {1, true, true, false},
        {2, true, false, true},
        {0, true, false, false}, // a hiding round without the hide-only buttons
    };
    for (const Row& row : rows) {
        // A new harness for each row, so that the loading screens of earlier rows don't add to
        // this row's log counts.
        engine::testkit::Harness h;
        // Stored before the scene is loaded, because HomeUI picks the mode up when it starts.
        engine::Prefs::SetInt(HomeUI::PendingModePref, row.pending);
        Game g = Load();
        h.Step();
        // The fallback 7 can't be mistaken for the -1 that marks the mode as used: a deleted key
        // would read 7 and fail.
        EXPECT_EQ(engine::Prefs::GetInt(HomeUI::PendingModePref, 7), -1) << row.pending;
        EXPECT_FALSE(g.gmm->RoundActive()) << row.pending << ": Home first";
        // Three screens take 3.6 s, which leaves 0.4 s for the extra frames between them.
        h.StepSeconds(kRoadSeconds);
        EXPECT_EQ(g.gmm->RoundActive(), row.round) << row.pending;
        EXPECT_EQ(h.LogCount("Show MREC"), row.round ? 3 : 0) << row.pending;
        EXPECT_EQ(Active("HomeCanvas"), !row.round) << row.pending;
        EXPECT_EQ(Active("InGameHideCanvas"), row.round) << row.pending;
        if (!row.round) continue;
        EXPECT_EQ(g.gmm->PlayerIsSeeker(), row.seeker) << row.pending;
        for (const char* name : kHideOnly) EXPECT_EQ(Active(name), row.hideOnlyShown) << row.pending << " " << name;
        // The mark has to outlive a restart, or the same match would be resumed again at the next
        // start.
        h.Restart();
        EXPECT_EQ(engine::Prefs::GetInt(HomeUI::PendingModePref, 7), -1) << row.pending << ": saved at once";
    }
}

TEST(HomeUITest, HomeHidesEveryChildOfUIButTheHomeScreenAndThePopups) {
    engine::testkit::Harness h;
    Game g = Load();
    engine::Transform* ui = Object::Find("UI")->transform();
    const std::vector<std::string> excluded = {"ModeSelectCanvas", "MatchmakingCanvas", "MapCanvas",
                                               "SettingsCanvas", "SelectPlayerCanvas"};
    // Made before the first step, so they are there when HomeUI fills its lists from the children
    // of "UI".
    for (const std::string& name : excluded) Object::Create(name, ui);
    Object::Create("SomeoneElsesCanvas", ui);
    h.Step();
    for (const std::string& name : excluded) EXPECT_TRUE(Active(name.c_str())) << name << " is never toggled";
    EXPECT_FALSE(Active("SomeoneElsesCanvas")) << "a round's interface, hidden at Home";
    EXPECT_FALSE(Active("InGameHideCanvas"));
    EXPECT_TRUE(Active("HomeCanvas"));

    // Made after the start, so it is in no list. GoHome below would switch it off if the children
    // were gathered again.
    Object* late = Object::Create("LateCanvas", ui);
    // Now the other direction: with the popups off, starting a round must not switch them on
    // together with the round's canvases.
    for (const std::string& name : excluded) Object::Find(name)->SetActive(false);
    g.home->PlayAgainHide();
    EXPECT_TRUE(Active("SomeoneElsesCanvas"));
    EXPECT_TRUE(Active("InGameHideCanvas"));
    EXPECT_FALSE(Active("HomeCanvas"));
    EXPECT_FALSE(Active("LoadingCanvas"));
    for (const std::string& name : excluded) EXPECT_FALSE(Active(name.c_str())) << name << " is never toggled";
    g.home->GoHome();
    EXPECT_TRUE(late->activeSelf()) << "the lists are filled once, at start";
}

TEST(HomeUITest, HideOnlyButtonsFollowTheModeAndKeepTheirStateAtHome) {
    engine::testkit::Harness h;
    Game g = Load();
    h.Step();
    g.home->PlayAgainHide();
    for (const char* name : kHideOnly) EXPECT_TRUE(Active(name)) << name;
    g.home->GoHome();
    // Holds because Active reads the buttons' own flags, which going Home leaves as the hiding
    // round set them. The seeking round after it is what turns them off.
    for (const char* name : kHideOnly) EXPECT_TRUE(Active(name)) << name << " keeps the last round's state";
    g.home->PlayAgainSeek();
    for (const char* name : kHideOnly) EXPECT_FALSE(Active(name)) << name;
    EXPECT_TRUE(g.gmm->RoundActive());
    EXPECT_TRUE(g.gmm->PlayerIsSeeker());
    EXPECT_EQ(h.LogCount("Show MREC"), 0) << "play-again shows no loading screen";
}

TEST(HomeUITest, ModesButtonGoesHomeOncePerClickAndKeepsTheOtherListeners) {
    engine::testkit::Harness h;
    Game g = Load();
    auto* modes = Object::FindIncludingInactive("ModesButton")->GetComponent<engine::Button>();
    int sceneCalls = 0, runtimeCalls = 0, homes = 0;
    // Both kinds of listener are added before HomeUI starts, so its own hook-up of the button must
    // not clear them.
    modes->onClick.AddSceneListener([&] { ++sceneCalls; });
    modes->onClick.AddListener([&] { ++runtimeCalls; });
    // Going Home raises onLevelChanged, so this counter tells how often one click went Home.
    LevelManager::Instance()->onLevelChanged.Subscribe(&homes, [&] { ++homes; });
    h.Step();
    g.home->PlayAgainHide();
    // Puts the menu up by hand, so the click has something to close.
    Object::FindIncludingInactive("MenuDim")->SetActive(true);
    // The start and the play-again call may have raised the event already; the count begins with
    // the click.
    homes = 0;
    modes->onClick.Invoke();
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(sceneCalls, 1);
    EXPECT_EQ(runtimeCalls, 1);
    EXPECT_FALSE(g.gmm->RoundActive());
    EXPECT_FALSE(Active("MenuDim"));
    // A second click, now from Home, adds exactly one: 2 in all. A handler that hooked itself up
    // again on each trip would give more.
    modes->onClick.Invoke();
    EXPECT_EQ(homes, 2);
}

TEST(HomeUITest, AMissingScreenLeavesTheRoadRunning) {
    for (const char* missing : {"LoadingCanvas", "HomeCanvas", "RoundMenuCanvas"}) {
        engine::testkit::Harness h;
        Game g = Load();
        // Called before the first step, so HomeUI and the loading screen have to cope with the
        // loss from their start on.
        Object::Destroy(Object::FindIncludingInactive(missing));
        h.Step();
        g.home->BeginMatch(2);
        if (std::string(missing) == "LoadingCanvas") {
            // With no overlay a loading screen runs its action inside the call, so all three
            // follow one another and the round is on before BeginMatch returns, with no frame
            // stepped.
            EXPECT_TRUE(g.gmm->RoundActive()) << "the road ends inside the tap";
            EXPECT_EQ(h.LogCount("Off MREC"), 3);
        }
        h.StepSeconds(kRoadSeconds);
        EXPECT_TRUE(g.gmm->RoundActive()) << missing;
        EXPECT_FALSE(g.gmm->PlayerIsSeeker()) << missing;
        // The way back must work as well, also when the home canvas it would show is gone.
        g.home->GoHome();
        EXPECT_FALSE(g.gmm->RoundActive()) << missing;
        EXPECT_FALSE(Active("InGameHideCanvas")) << missing;
    }
}

TEST(HomeUITest, TheRoadDoesNothingOnceHomeIsGone) {
    engine::testkit::Harness h;
    Game g = Load();
    h.Step();
    g.home->BeginMatch(1);
    // The first screen ends at about 1.2 s and the second at about 2.4 s, so at 1.5 s the second
    // is still filling.
    h.StepSeconds(1.5f);
    Object::Destroy(g.home->object());
    // Long enough for the second screen to end and a third to run in full. The count staying at 2
    // shows that no third one began.
    h.StepSeconds(kRoadSeconds);
    EXPECT_FALSE(g.gmm->RoundActive());
    EXPECT_EQ(h.LogCount("Show MREC"), 2) << "the second screen was up; its action found no Home";
}

TEST(HomeUITest, TheScreensButtonsAreBoundInTheScene) {
    engine::testkit::Harness h;
    Load();
    h.Step();
    // Invoke calls the listeners directly, so a button needn't be visible or reachable by a tap. A
    // failed ASSERT leaves only this lambda; the test goes on with the next button.
    auto click = [](const char* name) {
        Object* o = Object::FindIncludingInactive(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_NE(o->GetComponent<engine::Button>(), nullptr) << name;
        o->GetComponent<engine::Button>()->onClick.Invoke();
    };
    const std::pair<const char*, const char*> logOnly[] = {
        {"Btn_AddCoins", "[Home] Add coins — TODO"},
        {"Btn_Settings", "[Home] Settings — TODO"},
        {"Btn_Leaderboard", "[Home] Leaderboard — TODO"},
        {"Btn_FreeCoins", "[Home] Rewarded ad — TODO"},
    };
    for (const auto& [button, line] : logOnly) {
        click(button);
        // Exactly one line per click: none means the button isn't bound, two that it is bound
        // twice.
        EXPECT_EQ(h.LogCount(line), 1) << button;
    }
    click("MenuButton");
    EXPECT_TRUE(Active("MenuDim"));
    click("ResumeButton");
    EXPECT_FALSE(Active("MenuDim"));
}
