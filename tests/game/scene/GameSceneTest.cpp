/*
 * Loads the real game scenes inside a test harness and checks what stands in them through a text
 * dump of the scene, lookups by name and the log. Each test creates its harness first, then
 * registers the scenes, loads one and steps some frames before it looks. The bad map cases put a
 * broken Room2.json ahead of the usual search paths and expect the rest of the scene to load as
 * before. Those cases and the reload test also start mode 2, to see that a round can still begin.
 */
#include "Assets/Scenes/Scenes.h"
#include "GameModeManager.h"

#include "engine/app/SceneDump.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Matches a whole line, so "Characters" is not found in an indented line or in one with components
// after the name. The second test covers the first line of the dump, which has no newline before
// it.
bool HasLine(const std::string& dump, const std::string& line) {
    return dump.find("\n" + line + "\n") != std::string::npos || dump.rfind(line + "\n", 0) == 0;
}

} // namespace

TEST(GameSceneTest, BootLoadsTheGameSceneWithItsObjects) {
    testkit::Harness h;
    scenes::RegisterAll();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    // A single step is all that Boot gets to hand over to SampleScene.
    h.Step();
    ASSERT_EQ(SceneManager::activeScene()->name(), "SampleScene");
    h.Step(2);
    const std::string dump = DumpScenes();
    for (const char* line : {"Room2 [inactive]", "Room3 [inactive]", "Characters"})
        EXPECT_TRUE(HasLine(dump, line)) << line << "\n" << dump;
    // From here on the searches are for parts of the dump. Those that end in " : " leave open
    // which components follow, and the two spaces before InGameHideCanvas ask for an object below
    // another one.
    EXPECT_NE(dump.find("\nRoom\n"), std::string::npos);
    EXPECT_NE(dump.find("\nPlayer : "), std::string::npos);
    EXPECT_NE(dump.find("\nPlayer2 [inactive] : "), std::string::npos);
    EXPECT_NE(dump.find("Main Camera tag=MainCamera : Camera"), std::string::npos);
    EXPECT_NE(dump.find("\n  InGameHideCanvas"), std::string::npos);
    EXPECT_NE(dump.find("\nObjectHome"), std::string::npos);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->object()->name(), "Main Camera");
    EXPECT_EQ(Object::FindIncludingInactive("Bullet"), nullptr) << "templates are never in the scene";
}

// A bad Room2.json: a syntax error, and regression inputs of the fuzz corpus that once aborted
// the game or ran it out of memory (a number out of range, a prop of 2.17M triangles, a floor
// of 20000 x 20000).
struct BadMap {
    const char* label;
    const char* source; // a corpus file, or the text itself
};

class GameSceneBadMap : public ::testing::TestWithParam<BadMap> {};

TEST_P(GameSceneBadMap, IsOneLogLineAndTheGameStartsWithTheOtherRooms) {
    testkit::Harness h;
    const fs::path dir = fs::path(h.dataDir()) / "res";
    fs::create_directories(dir / "Maps");
    const std::string source = GetParam().source;
    // The ending alone tells a corpus file from literal text. The stream in the other branch is a
    // temporary, so the file is flushed and closed before the scene loads.
    if (source.ends_with(".json"))
        fs::copy_file(fs::path(HS_SOURCE_DIR) / "tests/fuzz/corpus/maps" / source, dir / "Maps" / "Room2.json");
    else
        std::ofstream(dir / "Maps" / "Room2.json") << source;
    std::vector<std::string> paths = Resources::searchPaths();
    // In front, so that this Room2.json is met before the game's own, while the other rooms and
    // the templates still come from the paths behind it.
    paths.insert(paths.begin(), dir.string());
    Resources::SetSearchPaths(paths);

    scenes::RegisterAll();
    ASSERT_TRUE(SceneManager::LoadSceneNow("SampleScene"));
    h.Step(2);
    EXPECT_EQ(h.LogCount("Maps/Room2.json"), 1);
    // Room2 is inactive even after a good load, so only a search that includes inactive objects
    // can show that it is absent.
    EXPECT_EQ(Object::FindIncludingInactive("Room2"), nullptr);
    EXPECT_NE(Object::Find("Room"), nullptr);
    EXPECT_NE(Object::FindIncludingInactive("Room3"), nullptr);
    EXPECT_NE(Object::Find("Player"), nullptr);
    Object::FindObjectOfType<GameModeManager>()->StartMode2();
    h.Step();
    EXPECT_TRUE(h.LogContains("seekerBots=3 (of 7 spawned)")) << "a round starts in the first room";
}

// The labels become part of the test names, where googletest accepts only letters, digits and
// underscores, each name once.
INSTANTIATE_TEST_SUITE_P(Table, GameSceneBadMap,
                         ::testing::Values(BadMap{"syntax", "{ \"format\": 1, \"root\": "},
                                           BadMap{"numberOutOfRange", "number-out-of-range.json"},
                                           BadMap{"hugeProp", "huge-prop.json"},
                                           BadMap{"floor20000", "floor-20000.json"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(GameSceneTest, AReloadKeepsTheTemplatesAndStillSpawnsTheBots) {
    testkit::Harness h;
    scenes::RegisterAll();
    ASSERT_TRUE(SceneManager::LoadSceneNow("SampleScene"));
    h.Step(2);
    Object* botTemplate = Resources::LoadTemplate("Bot");
    ASSERT_NE(botTemplate, nullptr);
    SceneManager::LoadScene("SampleScene");
    h.Step(2);
    // Compares pointers: the template itself has to outlive the first scene, an equal copy would
    // not do.
    EXPECT_EQ(Resources::LoadTemplate("Bot"), botTemplate);
    Object::FindObjectOfType<GameModeManager>()->StartMode2();
    h.Step();
    EXPECT_TRUE(h.LogContains("seekerBots=3 (of 7 spawned)"));
}
