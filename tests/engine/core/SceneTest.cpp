/*
 * Checks how scenes are registered, loaded and replaced, using small builder functions that create
 * named objects. A load request waits for the frame to end, while the immediate form takes effect
 * inside the call. Objects marked as persistent must come through later loads untouched, and
 * everything else from the old scene must go.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Shared by every run of the builder in this process, so the test resets it before registering
// scenes.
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
    // Gives the Keeper a frame to start in; the count of 1 at the end then proves that two later
    // loads did not start it again.
    h.Step();
    SceneManager::LoadScene("SampleScene");
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0) << "loads wait for the end of the frame";
    h.Step();
    EXPECT_EQ(g_builds, 1) << "two requests in a frame make one load";
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    // A handle can be tested after its object is destroyed, which a plain pointer could not.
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
        // The second load would raise this to 2 if the hook stayed registered.
        ++runs;
        EXPECT_NE(Object::Find("X"), nullptr);
    });
    SceneManager::LoadSceneNow("S");
    SceneManager::LoadSceneNow("S");
    EXPECT_EQ(runs, 1);
}
