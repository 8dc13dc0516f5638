/*
 * Checks how bots are divided between hiders and seekers, and how round control moves the game
 * between Home and a round. The split is a pure function tested from a table; the other tests
 * mostly use a small scene made by Build(). The harness comes first, then the scene, then one step
 * that brings the game to Home, after which StartMode1() begins a round as seeker and StartMode2()
 * one as hider. Results are read from room visibility, the player's position and renderer, the
 * stored level and the log.
 */
#include "BotManager.h"
#include "GameModeManager.h"
#include "LevelManager.h"

#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Prefs;
using engine::Vector3;

using Names = std::vector<std::string>;

// Numbers start at 1, so 2 gives Bot1 and Bot2, and 0 gives an empty list.
Names BotNames(int n) {
    Names names;
    for (int i = 1; i <= n; ++i) names.push_back("Bot" + std::to_string(i));
    return names;
}

TEST(BotSplit, Table) {
    struct Row {
        const char* what;
        GameModeManager::Slots slots;
        int names;
        bool playerSeeker;
        Names hiders, seekers;
    };
    // Slots hold seekers first, then hiders, and the player uses up one place on their own side.
    // With {3, 5} and a seeking player, 2 seeker and 5 hider places remain for seven bots; with a
    // hiding player it is 3 and 4. Hider places are filled first, in name order, so a shortage
    // falls on the seekers: five names give 4 hiders and 1 seeker.
    const Row rows[] = {
        {"defaults, player seeks", {3, 5}, 7, true, {"Bot1", "Bot2", "Bot3", "Bot4", "Bot5"}, {"Bot6", "Bot7"}},
        {"defaults, player hides", {3, 5}, 7, false, {"Bot1", "Bot2", "Bot3", "Bot4"}, {"Bot5", "Bot6", "Bot7"}},
        {"2 players, 1 hunter, player hides", {1, 1}, 1, false, {}, {"Bot1"}},
        {"2 players, 1 hunter, player seeks", {1, 1}, 1, true, {"Bot1"}, {}},
        {"0 hunter slots, player seeks", {0, 8}, 7, true, BotNames(7), {}},
        {"surplus bots belong to neither side", {1, 3}, 7, true, {"Bot1", "Bot2", "Bot3"}, {}},
        {"fewer names than slots", {3, 5}, 5, false, {"Bot1", "Bot2", "Bot3", "Bot4"}, {"Bot5"}},
        {"no bots", {3, 5}, 0, false, {}, {}},
    };
    for (const Row& row : rows) {
        GameModeManager::BotSplit split = GameModeManager::SplitBots(BotNames(row.names), row.slots, row.playerSeeker);
        EXPECT_EQ(split.hiders, row.hiders) << row.what;
        EXPECT_EQ(split.seekers, row.seekers) << row.what;
    }
}

// The game scene in small: three rooms, a player with a body and a capsule, the home
// decoration, the level list and round control.
struct RoundScene {
    Object* rooms[3] = {};
    Object* player = nullptr;
    engine::MeshRenderer* body = nullptr;
    engine::CharacterController* cc = nullptr;
    Object* decor = nullptr;
    LevelManager* levels = nullptr;
    GameModeManager* gmm = nullptr;
};

// Indexed like the room names in Build(). The positions all differ, so the player's position alone
// tells which level was applied.
const Vector3 kSpawns[3] = {{0, 7, 0}, {40, 7, 10}, {-30, 7, 25}};

RoundScene Build(bool withLevels = true) {
    RoundScene s;
    const char* names[3] = {"Room", "Room2", "Room3"};
    for (int i = 0; i < 3; ++i) {
        s.rooms[i] = Object::Create(names[i]);
        Object::Create("Floor", s.rooms[i]->transform())->AddComponent<engine::MeshRenderer>();
    }
    s.player = Object::Create("Player");
    // Differs from every entry in kSpawns, so a return to the starting place cannot be mistaken
    // for a level spawn.
    s.player->transform()->SetPosition({5, 7, 5});
    s.cc = s.player->AddComponent<engine::CharacterController>();
    Object* mesh = Object::Create("Body", s.player->transform());
    // The body starts inactive so that hiding and showing the player is tested on renderers that a
    // search of active children alone would miss.
    mesh->SetActive(false);
    s.body = mesh->AddComponent<engine::MeshRenderer>();
    s.decor = Object::Create("ObjectHome");
    s.decor->SetActive(false);

    Object* host = Object::Create("GameMode");
    if (withLevels) {
        // The host is switched off while the level list is filled, because LevelManager reads the
        // stored level when it wakes. On an active host it would wake with an empty list.
        host->SetActive(false);
        s.levels = host->AddComponent<LevelManager>();
        for (int i = 0; i < 3; ++i) {
            LevelManager::LevelDef def;
            def.roomName = names[i];
            def.displayName = std::string("Map ") + names[i];
            def.playerSpawnPos = kSpawns[i];
            def.playerSpawnEuler = {0, 30.0f * i, 0};
            s.levels->levels.push_back(def);
        }
        host->SetActive(true);
    }
    // Added after the host is active again, so LevelManager is already awake with its full list
    // when round control arrives.
    s.gmm = host->AddComponent<GameModeManager>();
    return s;
}

TEST(RoundControl, SceneStartShowsHomeOnLevelZero) {
    engine::testkit::Harness h;
    // Must be stored before Build(), as the level is read during waking. The first step then
    // overrides the 2 with level 0.
    Prefs::SetInt("SelectedLevel", 2);
    RoundScene s = Build();
    EXPECT_EQ(s.levels->Current(), 2) << "the stored level is read when the manager wakes";
    h.Step();

    EXPECT_EQ(Prefs::GetInt("SelectedLevel", -1), 0);
    EXPECT_EQ(s.levels->Current(), 0);
    EXPECT_TRUE(s.rooms[0]->activeSelf());
    EXPECT_FALSE(s.rooms[1]->activeSelf());
    EXPECT_FALSE(s.rooms[2]->activeSelf());
    EXPECT_EQ(s.player->transform()->position(), kSpawns[0]);
    EXPECT_FALSE(s.body->enabled()) << "inactive children included";
    EXPECT_TRUE(s.cc->enabled());
    EXPECT_TRUE(s.decor->activeSelf());
    EXPECT_FALSE(s.gmm->RoundActive());
    EXPECT_NE(engine::EventSystem::current(), nullptr);
    EXPECT_NE(Object::Find("EventSystem"), nullptr);
}

TEST(RoundControl, RoundStartShowsTheSelectedRoomAndLogs) {
    engine::testkit::Harness h;
    RoundScene s = Build();
    h.Step();
    s.levels->SetLevel(1);
    // Shrinks the player to half size so the scale check below proves that starting a round
    // restores it.
    s.player->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    s.gmm->StartMode2();

    EXPECT_TRUE(s.gmm->RoundActive());
    EXPECT_FALSE(s.gmm->PlayerIsSeeker());
    EXPECT_FALSE(s.rooms[0]->activeSelf());
    EXPECT_TRUE(s.rooms[1]->activeSelf());
    EXPECT_EQ(s.player->transform()->position(), kSpawns[1]);
    // Build() gives level i a turn of 30 * i degrees, so level 1 faces 30.
    EXPECT_EQ(s.player->transform()->rotation(), engine::Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(s.player->transform()->localScale(), Vector3::one) << "the start scale comes back";
    EXPECT_TRUE(s.body->enabled());
    EXPECT_FALSE(s.decor->activeSelf());
    EXPECT_TRUE(h.LogContains("[GameMode] Round start: playerSeeker=False -> hiderBots=0, seekerBots=0 (of 0 spawned)"));

    // Starts the second mode straight from a running round, without going through ShowMenu()
    // first.
    s.gmm->StartMode1();
    EXPECT_TRUE(h.LogContains("[GameMode] Round start: playerSeeker=True -> hiderBots=0, seekerBots=0 (of 0 spawned)"));
}

TEST(RoundControl, CountersWithoutControllers) {
    engine::testkit::Harness h;
    RoundScene s = Build();
    h.Step();
    // There are no bots in this scene, so the counters can only reflect the player: seeking gives
    // 1 hunter and 0 fugitives, hiding the reverse.
    s.gmm->StartMode1();
    EXPECT_EQ(s.gmm->HuntersLeft(), 1) << "the seeking player counts";
    EXPECT_EQ(s.gmm->FugitivesLeft(), 0);
    EXPECT_FALSE(s.gmm->SeekerHideCountdown());

    s.gmm->StartMode2();
    // Set during the round so that ShowMenu() has something to clear. The frozen flag ends with
    // the round, whereas the chosen side does not.
    s.gmm->SetPlayerFrozen(true);
    s.gmm->ShowMenu();
    EXPECT_FALSE(s.gmm->PlayerFrozen());
    EXPECT_FALSE(s.gmm->PlayerIsSeeker()) << "the mode is kept at Home";
    EXPECT_EQ(s.gmm->FugitivesLeft(), 1) << "the hiding player still counts at Home";
    EXPECT_EQ(s.gmm->HuntersLeft(), 0);
    EXPECT_EQ(s.gmm->TimerSeconds(), 0);
    EXPECT_EQ(s.gmm->TimerFraction(), 0.0f);
}

TEST(RoundControl, ShowMenuReturnsToLevelZeroHidden) {
    engine::testkit::Harness h;
    RoundScene s = Build();
    h.Step();
    // SetLevel() only selects; the room is switched when the round starts, which the ASSERT below
    // confirms before the return to Home is tested.
    s.levels->SetLevel(2);
    s.gmm->StartMode2();
    ASSERT_TRUE(s.rooms[2]->activeSelf());
    s.gmm->ShowMenu();
    EXPECT_FALSE(s.gmm->RoundActive());
    EXPECT_EQ(Prefs::GetInt("SelectedLevel", -1), 0);
    EXPECT_TRUE(s.rooms[0]->activeSelf());
    EXPECT_FALSE(s.rooms[2]->activeSelf());
    EXPECT_EQ(s.player->transform()->position(), kSpawns[0]);
    EXPECT_FALSE(s.body->enabled());
    EXPECT_TRUE(s.decor->activeSelf());
}

TEST(RoundControl, RefreshSelectedLevelDoesNothingDuringARound) {
    engine::testkit::Harness h;
    RoundScene s = Build();
    h.Step();
    s.gmm->StartMode1();
    // A position that matches no spawn, so any move made by the refresh would show. The newly
    // selected level 1 must wait too: its room stays hidden while the round runs.
    s.player->transform()->SetPosition({1, 2, 3});
    s.levels->SetLevel(1);
    s.gmm->RefreshSelectedLevel();
    EXPECT_TRUE(s.rooms[0]->activeSelf());
    EXPECT_FALSE(s.rooms[1]->activeSelf());
    EXPECT_EQ(s.player->transform()->position(), Vector3(1, 2, 3));
}

TEST(RoundControl, RefreshSelectedLevelAtHome) {
    engine::testkit::Harness h;
    RoundScene s = Build();
    h.Step();
    s.player->transform()->SetPosition({1, 2, 3});
    s.gmm->RefreshSelectedLevel();
    EXPECT_TRUE(s.rooms[0]->activeSelf()) << "unchanged room: only the player moves";
    EXPECT_EQ(s.player->transform()->position(), kSpawns[0]);

    // Moves the selection from level 0 to level 1, so this refresh has to switch rooms as well as
    // move the player.
    s.levels->Cycle();
    s.gmm->RefreshSelectedLevel();
    EXPECT_FALSE(s.rooms[0]->activeSelf());
    EXPECT_TRUE(s.rooms[1]->activeSelf());
    EXPECT_EQ(s.player->transform()->position(), kSpawns[1]);
    EXPECT_FALSE(s.gmm->RoundActive());
}

TEST(RoundControl, WithoutLevelsThePlayerGoesBackToWhereItStarted) {
    engine::testkit::Harness h;
    // Without a level list, the player's position at scene start, (5, 7, 5), serves as the spawn
    // for every round.
    RoundScene s = Build(false);
    h.Step();
    EXPECT_EQ(s.player->transform()->position(), Vector3(5, 7, 5));
    s.player->transform()->SetPosition({-9, 7, 2});
    s.gmm->StartMode2();
    EXPECT_EQ(s.player->transform()->position(), Vector3(5, 7, 5));
    EXPECT_TRUE(s.rooms[0]->activeSelf() && s.rooms[1]->activeSelf()) << "rooms untouched without levels";
}

TEST(RoundControl, WithoutPlayerOrDecorNothingBreaks) {
    engine::testkit::Harness h;
    // The scene holds nothing but round control: no player, levels, decoration or bots. Every
    // public step from round start to Home must cope with those lookups finding nothing.
    auto* gmm = Object::Create("GameMode")->AddComponent<GameModeManager>();
    gmm->homeDecorName = "";
    h.Step();
    gmm->StartMode1();
    gmm->RefreshSelectedLevel();
    gmm->ShowMenu();
    EXPECT_FALSE(gmm->RoundActive());
    EXPECT_TRUE(h.LogContains("[GameMode] Round start: playerSeeker=True"));
}

TEST(RoundControl, SpawnedBotsAreSplitShownAndHiddenAgain) {
    engine::testkit::Harness h;
    RoundScene s = Build();
    auto* spawner = Object::Create("Bots")->AddComponent<BotManager>();
    spawner->botPrefab = Object::CreateTemplate("BotTemplate");
    // Nine bots exceed the seven places left beside the player, so with 5 hiders and 2 seekers,
    // two belong to neither side. They are still shown.
    spawner->botCount = 9;
    h.Step();
    s.gmm->StartMode1();
    EXPECT_TRUE(h.LogContains("[GameMode] Round start: playerSeeker=True -> hiderBots=5, seekerBots=2 (of 9 spawned)"));
    ASSERT_EQ(spawner->Bots().size(), 9u);
    for (const auto& bot : spawner->Bots()) EXPECT_TRUE(bot->object()->activeSelf()) << "surplus bots too";

    // A destroyed bot leaves an empty entry in the list instead of shortening it, so loops over
    // Bots() after this must test each entry before using it.
    Object::Destroy(spawner->Bots()[3]->object());
    s.gmm->ShowMenu();
    for (const auto& bot : spawner->Bots())
        if (bot) {
            EXPECT_FALSE(bot->object()->activeSelf()) << bot->object()->name();
        }

    s.gmm->StartMode2();
    // The second round reuses the first round's bots. The list still has 9 entries, but only the 8
    // living bots are counted: 4 hide, 3 seek and one is surplus.
    EXPECT_EQ(spawner->Bots().size(), 9u) << "spawned once per scene load";
    EXPECT_TRUE(h.LogContains("hiderBots=4, seekerBots=3 (of 8 spawned)"));
}

} // namespace
