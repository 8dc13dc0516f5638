/*
 * Checks how game values are kept in the preferences: under which key, with which default, and
 * when they are saved. A key joins the value's name, a child part and the application identifier.
 * Most checks write through the game's accessors and read the raw preference back, so that the key
 * and the stored number are both tested.
 */
#include "Ads/GameData.h"
#include "Ads/UtilGame.h"

#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Prefs;

// Builds the key by hand instead of calling ComposeKey, so a change in the composition fails the
// tests. "Coin" gives "Coin_none_" followed by the identifier.
std::string Composed(const char* key) { return std::string(key) + "_none_" + engine::Application::identifier(); }

TEST(StoredValues, KeysAreComposedWithChildAndIdentifier) {
    engine::testkit::Harness h;
    EXPECT_EQ(UtilGame::ComposeKey("Coin", "none"), "Coin_none_" + engine::Application::identifier());
    EXPECT_EQ(UtilGame::ComposeKey("Rate", "x"), "Rate_x_" + engine::Application::identifier());
}

TEST(StoredValues, FreshInstallReadsTheDefaults) {
    engine::testkit::Harness h;
    struct Row {
        const char* name;
        std::function<int()> read;
        int expected;
    };
    // The three switches are wrapped to turn their bool into an int, which lets one table hold all
    // the readers. On a fresh install coins start at 100, the switches at 1 and the rest at 0.
    const Row rows[] = {
        {"Coin", GameData::Coin, 100},
        {"GameSession1", GameData::GameSession1, 0},
        {"FloorInter", GameData::FloorInter, 0},
        {"Music", [] { return int(GameData::Music()); }, 1},
        {"Sound", [] { return int(GameData::Sound()); }, 1},
        {"Vibrate", [] { return int(GameData::Vibrate()); }, 1},
        {"IndexPlayer", GameData::IndexPlayer, 0},
        {"Tutorial", GameData::Tutorial, 0},
        {"Rate", GameData::Rate, 0},
        {"AOAFisrt", GameData::AOAFisrt, 0},
        {"Native", GameData::Native, 0},
        {"InterSplash", GameData::InterSplash, 0},
        {"AOAInter", GameData::AOAInter, 0},
        {"TimeInterAds", GameData::TimeInterAds, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(row.read(), row.expected) << row.name;
    EXPECT_FALSE(Prefs::HasKey(Composed("Coin"))) << "reading never writes";
}

TEST(StoredValues, CreditingCoinsStoresUnderTheComposedKeyAndSavesAtOnce) {
    engine::testkit::Harness h;
    // The default of 100 plus 50 gives 150. The setter must save by itself, as nothing here does
    // so before the restart.
    GameData::SetCoin(GameData::Coin() + 50);
    EXPECT_EQ(Prefs::GetInt(Composed("Coin"), -1), 150);
    EXPECT_FALSE(Prefs::hasUnsavedChanges());
    h.Restart();
    EXPECT_EQ(GameData::Coin(), 150);
}

TEST(StoredValues, MisspeltKeyIsKept) {
    engine::testkit::Harness h;
    // Correcting the spelling would cut off values already stored under this key.
    GameData::SetAOAFisrt(3);
    EXPECT_EQ(Prefs::GetInt(Composed("AOAFisrt"), -1), 3);
}

TEST(StoredValues, BooleansAreTrueExactlyWhenOne) {
    engine::testkit::Harness h;
    EXPECT_TRUE(UtilGame::GetDataBool("Flag", true, "none"));
    EXPECT_FALSE(UtilGame::GetDataBool("Flag", false, "none"));
    UtilGame::SetDataBool("Flag", false, "none");
    EXPECT_EQ(Prefs::GetInt(Composed("Flag"), -1), 0);
    EXPECT_FALSE(UtilGame::GetDataBool("Flag", true, "none"));
    // Writes an int under the same key: 2 is not 1, so it reads as false, and the default of true
    // does not apply because the key exists.
    UtilGame::SetDataInt("Flag", 2, "none");
    EXPECT_FALSE(UtilGame::GetDataBool("Flag", true, "none"));
    UtilGame::SetDataBool("Flag", true, "none");
    EXPECT_EQ(Prefs::GetInt(Composed("Flag"), -1), 1);
}

TEST(StoredValues, MusicSetterRaisesItsHookAfterStoring) {
    engine::testkit::Harness h;
    int raised = 0;
    // Starts as true, so the false below proves that the handler ran and already read the new
    // value.
    bool seen = true;
    // Never given a value, since only its address is used, to identify the subscriber.
    int token;
    GameData::OnMusicChanged.Subscribe(&token, [&] {
        ++raised;
        seen = GameData::Music();
    });
    GameData::SetMusic(false);
    // The handler refers to locals of this test, so it has to be removed before they go out of
    // scope; a later raise would otherwise touch dead variables.
    GameData::OnMusicChanged.Unsubscribe(&token);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(seen);
    EXPECT_EQ(Prefs::GetInt(Composed("Music"), -1), 0);
}

} // namespace
