#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

int g_builds = 0;

struct Keeper : Behaviour {
    int starts = 0;
    void Start() override { ++starts; }
};

} // namespace

TEST(SceneTest, ReloadIsDeferredCoalescedAndKeepsPersistentObjects) {
    testkit::Harness h;
    g_builds = 0;
    SceneManager::Register("Boot", 0, [](Scene&) {
        Object* services = Object::Create("Services");
        services->AddComponent<Keeper>();
        Object::DontDestroyOnLoad(services);
    });
    SceneManager::Register("SampleScene", 1, [](Scene&) {
        ++g_builds;
        Object::Create("Room");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    h.Step();
    SceneManager::LoadScene("SampleScene");
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0) << "loads wait for the end of the frame";
    h.Step();
    EXPECT_EQ(g_builds, 1) << "two requests in a frame make one load";
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    Handle<Object> room = Object::Find("Room");
    ASSERT_TRUE(room);
    SceneManager::LoadScene("SampleScene");
    h.Step();
    EXPECT_FALSE(room) << "a reload destroys the scene's objects";
    EXPECT_NE(Object::Find("Room"), nullptr);
    Object* services = Object::Find("Services");
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->GetComponent<Keeper>()->starts, 1);
}

TEST(SceneTest, AfterFirstLoadHookRunsOnceAfterTheWakes) {
    testkit::Harness h;
    int runs = 0;
    SceneManager::Register("S", 0, [](Scene&) { Object::Create("X"); });
    SceneManager::AfterFirstSceneLoad([&] {
        ++runs;
        EXPECT_NE(Object::Find("X"), nullptr);
    });
    SceneManager::LoadSceneNow("S");
    SceneManager::LoadSceneNow("S");
    EXPECT_EQ(runs, 1);
}

TEST(PrefsTest, ValuesSurviveARestart) {
    testkit::Harness h;
    Prefs::SetInt("Coin", 150);
    Prefs::SetInt("Gone", 1);
    Prefs::DeleteKey("Gone");
    h.Restart(); // unsaved writes are saved at quit
    EXPECT_EQ(Prefs::GetInt("Coin", 100), 150);
    EXPECT_FALSE(Prefs::HasKey("Gone"));
    EXPECT_EQ(Prefs::GetInt("Missing", 7), 7);
}

TEST(PrefsTest, CorruptFilesAreSetAsideAndTheGameStartsOnDefaults) {
    const char* cases[] = {"{\"Coin\": 15", "not json at all", "[1, 2]", "{\"Coin\": \"many\"}", ""};
    for (const char* text : cases) {
        testkit::Harness h;
        const fs::path file = fs::path(h.dataDir()) / "prefs.json";
        {
            std::ofstream(file) << text;
        }
        h.Restart();
        EXPECT_EQ(Prefs::GetInt("Coin", 100), 100) << text;
        EXPECT_TRUE(h.LogContains("starting on defaults")) << text;
        EXPECT_TRUE(fs::exists(fs::path(h.dataDir()) / "prefs.json.corrupt")) << text;
        Prefs::SetInt("Coin", 5);
        EXPECT_TRUE(Prefs::Save());
        h.Restart();
        EXPECT_EQ(Prefs::GetInt("Coin", 100), 5) << "the store works again after a bad file";
    }
}
