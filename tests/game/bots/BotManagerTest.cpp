// Bot spawning (counts, names, nicknames, spawn poses) and the name tags (build, name, visibility,
// billboarding), on a bare bot template: an object with a BotNameTag.

#include "BotManager.h"
#include "BotNameTag.h"
#include "BotSeekController.h"

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using engine::Object;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Tests that look only at spawn poses leave the tag out, as they never read a nickname.
Object* MakeBotTemplate(bool withTag = true) {
    Object* bot = Object::CreateTemplate("Bot");
    if (withTag) bot->AddComponent<BotNameTag>();
    return bot;
}

// Count and template are set before a test calls EnsureSpawned, which is where they take effect.
// The template may be null, which one test uses on purpose.
BotManager* MakeManager(int botCount, Object* templ) {
    auto* mgr = Object::Create("BotManager")->AddComponent<BotManager>();
    mgr->botCount = botCount;
    mgr->botPrefab = templ;
    return mgr;
}

// Gives null until the tag has been built, so a test has to step the world before it reads a
// label.
engine::Text* LabelOf(Transform* bot) {
    Transform* text = bot->Find("NameTag/Text");
    return text ? text->object()->GetComponent<engine::Text>() : nullptr;
}

// The result is both sides added up, less one for the player, held between 1 and 16: 3 + 5 gives
// 7, 3 + 17 would give 19 and stops at 16, and an empty lobby would give -1 and is raised to 1.
TEST(BotManagerTest, LobbySizesGiveEveryoneButThePlayerUpToSixteen) {
    struct Case {
        int hunterSlots, fugitives, bots;
    } cases[] = {{3, 5, 7}, {3, 17, 16}, {1, 0, 1}, {0, 0, 1}, {8, 8, 15}, {2, 2, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(BotManager::BotCountForLobby(c.hunterSlots, c.fugitives), c.bots)
            << c.hunterSlots << " hunters, " << c.fugitives << " fugitives";
}

TEST(BotManagerTest, SpawnsNamedBotsUnderCharactersWithDistinctNicknames) {
    engine::testkit::Harness h;
    // The parent is found by its name, so it has to exist before the bots are spawned.
    Object* characters = Object::Create("Characters");
    BotManager* mgr = MakeManager(7, MakeBotTemplate());
    mgr->EnsureSpawned();

    // Bots and their names are there as soon as EnsureSpawned returns; only the labels need a
    // step.
    ASSERT_TRUE(mgr->Spawned());
    const std::vector<std::string> names = mgr->BotNames();
    ASSERT_EQ(names, (std::vector<std::string>{"Bot1", "Bot2", "Bot3", "Bot4", "Bot5", "Bot6", "Bot7"}));
    EXPECT_TRUE(h.LogContains("[BotManager] Spawned 7 bot(s) on match start."));

    h.Step(1); // the tags build when the bots start
    std::set<std::string> nicknames;
    // The labels are checked against the pool as well as against each other, so seven distinct
    // names from outside it would still fail.
    const std::set<std::string> pool(mgr->nicknamePool.begin(), mgr->nicknamePool.end());
    for (const auto& bot : mgr->Bots()) {
        ASSERT_TRUE(bot);
        EXPECT_EQ(bot->parent(), characters->transform());
        EXPECT_TRUE(bot->object()->activeSelf());
        engine::Text* label = LabelOf(bot.get());
        ASSERT_NE(label, nullptr) << bot->object()->name();
        EXPECT_TRUE(pool.count(label->text)) << label->text;
        nicknames.insert(label->text);
    }
    EXPECT_EQ(nicknames.size(), 7u);
    EXPECT_EQ(mgr->nicknamePool.size(), 14u) << "the draw must not consume the pool itself";
}

TEST(BotManagerTest, SixteenBotsUseUpThePoolThenArePlayerAndTheirNumber) {
    engine::testkit::Harness h;
    // 3 and 17 give the full 16 bots, two more than the 14 nicknames in the pool.
    BotManager* mgr = MakeManager(BotManager::BotCountForLobby(3, 17), MakeBotTemplate());
    mgr->EnsureSpawned();
    h.Step(1);
    ASSERT_EQ(mgr->Bots().size(), 16u);
    std::set<std::string> nicknames;
    for (int i = 0; i < 14; ++i) nicknames.insert(LabelOf(mgr->Bots()[i].get())->text);
    EXPECT_EQ(nicknames.size(), 14u);
    // The fallback number counts from one, like the object names: index 14 is Bot15 and so becomes
    // Player15.
    EXPECT_EQ(LabelOf(mgr->Bots()[14].get())->text, "Player15");
    EXPECT_EQ(LabelOf(mgr->Bots()[15].get())->text, "Player16");
}

TEST(BotManagerTest, SpawnsOnlyOnceAndWithoutParentAtTheRoot) {
    engine::testkit::Harness h;
    BotManager* mgr = MakeManager(3, MakeBotTemplate());
    mgr->EnsureSpawned();
    // Raising the count before the second call shows that the call does nothing at all, rather
    // than topping the bots up to five.
    mgr->botCount = 5;
    mgr->EnsureSpawned();
    EXPECT_EQ(mgr->Bots().size(), 3u);
    EXPECT_EQ(h.LogCount("[BotManager] Spawned"), 1);
    // This scene has no "Characters" object, so the bots stay at the root.
    EXPECT_EQ(mgr->Bots()[0]->parent(), nullptr);
}

TEST(BotManagerTest, HandsTheNamesToTheSeekersOnceOnly) {
    engine::testkit::Harness h;
    // The controller has to exist before the spawn, because the names are handed over during the
    // first EnsureSpawned.
    auto* seekers = Object::Create("BotSeekController")->AddComponent<BotSeekController>();
    BotManager* mgr = MakeManager(2, MakeBotTemplate());
    mgr->EnsureSpawned();
    EXPECT_EQ(seekers->botNames, (std::vector<std::string>{"Bot1", "Bot2"}));
    // A shorter list makes a second handover visible: it would bring Bot1 back into a round that
    // had left it out.
    seekers->botNames = {"Bot2"}; // the round's own list
    mgr->EnsureSpawned();
    EXPECT_EQ(seekers->botNames, (std::vector<std::string>{"Bot2"}));
}

TEST(BotManagerTest, NoTemplateSpawnsNothingWithAWarning) {
    engine::testkit::Harness h;
    BotManager* mgr = MakeManager(7, nullptr);
    mgr->EnsureSpawned();
    // Spawned tells that the spawn was carried out, not that there are bots, so a missing template
    // still counts as done and later calls do not try again.
    EXPECT_TRUE(mgr->Spawned());
    EXPECT_TRUE(mgr->BotNames().empty());
    EXPECT_TRUE(h.LogContains("[BotManager] No botPrefab assigned \xE2\x80\x94 no bots spawned."));
    EXPECT_TRUE(h.LogContains("[BotManager] Spawned 0 bot(s) on match start."));
}

TEST(BotManagerTest, SpawnPointsAreUsedInTurnThenSpreadAroundOnLaterLaps) {
    engine::testkit::Harness h;
    const Vector3 points[] = {{10, 7, 0}, {-20, 7, 5}, {0, 7, 30}};
    // Seven bots on three points make two full laps and a bot on a third, enough to reach the
    // first point three times.
    BotManager* mgr = MakeManager(7, MakeBotTemplate(false));
    for (const Vector3& p : points) {
        Object* sp = Object::Create("Spawn");
        sp->transform()->SetPositionAndRotation(p, Quaternion::Euler(0, 90, 0));
        mgr->spawnPoints.emplace_back(sp->transform());
    }
    mgr->EnsureSpawned();
    const auto& bots = mgr->Bots();
    ASSERT_EQ(bots.size(), 7u);
    // The first lap uses the points exactly, with no offset.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bots[i]->position(), points[i]) << i;
    // Bot index 3 is back at point 0, moved 6 units away at an angle of 3 radians, its own index.
    // Index 6 lands on the same point at 6 radians, so the distance stays the same and only the
    // angle keeps them apart.
    EXPECT_EQ(bots[3]->position(), points[0] + 6.0f * Vector3(std::cos(3.0f), 0, std::sin(3.0f)));
    EXPECT_EQ(bots[6]->position(), points[0] + 6.0f * Vector3(std::cos(6.0f), 0, std::sin(6.0f)));
    // Index 4 uses point 1 and takes its rotation unchanged; the sideways offset does not turn the
    // bot.
    EXPECT_EQ(bots[4]->rotation(), Quaternion::Euler(0, 90, 0));
}

TEST(BotManagerTest, WithoutSpawnPointsBotsCircleTheSpawner) {
    engine::testkit::Harness h;
    BotManager* mgr = MakeManager(2, MakeBotTemplate(false));
    mgr->transform()->SetPosition({5, 7, 5});
    mgr->spawnPoints.emplace_back(nullptr); // an unset entry falls back as well
    mgr->EnsureSpawned();
    // Bots stand on a circle of 10 units around the manager, with the index as the angle in
    // radians. Index 0 gives cos 0 = 1, so x is 5 + 10 = 15, and the height stays the manager's
    // own.
    EXPECT_EQ(mgr->Bots()[0]->position(), Vector3(15, 7, 5));
    EXPECT_EQ(mgr->Bots()[1]->position(), Vector3(5, 7, 5) + 10.0f * Vector3(std::cos(1.0f), 0, std::sin(1.0f)));
    EXPECT_EQ(mgr->Bots()[1]->rotation(), Quaternion::identity);
}

TEST(BotManagerTest, TagVisibilityPerBotAndForAll) {
    engine::testkit::Harness h;
    BotManager* mgr = MakeManager(3, MakeBotTemplate());
    mgr->EnsureSpawned();
    // The tags have to be built before they can be looked up under the bots.
    h.Step(1);
    Transform* bot2 = mgr->Bots()[1].get();
    mgr->SetTagVisible(bot2, false);
    EXPECT_FALSE(bot2->Find("NameTag")->object()->activeSelf());
    EXPECT_TRUE(mgr->Bots()[0]->Find("NameTag")->object()->activeSelf());

    Object* stranger = Object::Create("Stranger");
    // The stranger and the null call have no assertion of their own; the test just has to get past
    // them.
    mgr->SetTagVisible(stranger->transform(), false); // not a spawned bot: nothing happens
    mgr->SetTagVisible(nullptr, false);

    // Bot2 is still hidden here, so this call has one tag to bring back and two that are already
    // showing.
    mgr->SetAllTagsVisible(true);
    for (const auto& bot : mgr->Bots()) EXPECT_TRUE(bot->Find("NameTag")->object()->activeSelf());
}

TEST(BotNameTagTest, BuildsAWorldSpaceTagAboveTheBotWithTheNameSetBefore) {
    engine::testkit::Harness h;
    Object* bot = Object::Create("Bot1");
    // The checks below read local values, so under this scale the tag hangs 20 units above the
    // bot's pivot and has a world scale of 0.14.
    bot->transform()->SetLocalScale({2, 2, 2});
    auto* tag = bot->AddComponent<BotNameTag>();
    // The name is given while there is no label yet, so the component has to keep it until the tag
    // is built on the first step.
    tag->SetName("GhostFox");
    EXPECT_EQ(bot->transform()->Find("NameTag"), nullptr);
    h.Step(1);

    Transform* root = bot->transform()->Find("NameTag");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->localPosition(), Vector3(0, 10, 0));
    EXPECT_EQ(root->localScale(), Vector3(0.07f, 0.07f, 0.07f));
    auto* canvas = root->object()->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::WorldSpace);
    ASSERT_NE(root->Find("BG"), nullptr);
    engine::Text* label = LabelOf(bot->transform());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "GhostFox");
    EXPECT_EQ(label->fontSize, 46);
    EXPECT_FALSE(label->raycastTarget);

    // Once the label exists, a new name reaches it at once, without another step.
    tag->SetName("Blaze");
    EXPECT_EQ(label->text, "Blaze");
}

TEST(BotNameTagTest, TagHiddenBeforeItWasBuiltStaysHidden) {
    engine::testkit::Harness h;
    Object* bot = Object::Create("Bot1");
    auto* tag = bot->AddComponent<BotNameTag>();
    tag->SetVisible(false);
    // The tag is still built, only inactive. The second step makes sure that a later frame does
    // not switch it on.
    h.Step(2);
    Transform* root = bot->transform()->Find("NameTag");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->object()->activeSelf());
    tag->SetVisible(false); // already hidden: no change
    EXPECT_FALSE(root->object()->activeSelf());
    tag->SetVisible(true);
    EXPECT_TRUE(root->object()->activeSelf());
}

TEST(BotNameTagTest, TagFacesAwayFromTheCameraUprightAfterAnimation) {
    engine::testkit::Harness h;
    Object* camObj = Object::Create("Main Camera");
    // The name tag is handed no camera, so it has to find this one by itself.
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({30, 40, -50});
    camObj->AddComponent<engine::Camera>();

    Object* bot = Object::Create("Bot1");
    // The tag is a child of the bot and would inherit this turn, so its world rotation has to be
    // set against it.
    bot->transform()->SetRotation(Quaternion::Euler(0, 140, 0)); // facing elsewhere
    bot->AddComponent<BotNameTag>();
    h.Step(2);

    Transform* root = bot->transform()->Find("NameTag");
    ASSERT_NE(root, nullptr);
    // The line runs from the camera to the tag, so the tag's forward points away from the viewer
    // and not back at the camera.
    const Vector3 away = (root->position() - camObj->transform()->position()).normalized();
    EXPECT_LT(Vector3::Angle(root->forward(), away), 0.1f);
    // A level right vector rules out any roll, and the upward check after it rules out a tag that
    // is level but upside down.
    EXPECT_NEAR(root->right().y, 0.0f, 1e-4f) << "the label stays upright";
    EXPECT_GT(root->up().y, 0.0f);

    // The bot walks; the next pass turns the tag again.
    bot->transform()->SetPosition({-40, 0, 20});
    // One step is enough, as the tag is turned again on every pass and does not ease towards its
    // new direction.
    h.Step(1);
    const Vector3 away2 = (root->position() - camObj->transform()->position()).normalized();
    EXPECT_LT(Vector3::Angle(root->forward(), away2), 0.1f);
}

} // namespace
