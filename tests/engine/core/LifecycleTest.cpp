/*
 * Checks when the engine calls a Behaviour's lifecycle methods and in what order. Probe components
 * append a tagged line to the shared g_calls log on each call, and the tests compare that log with
 * the expected sequence, before and after stepping frames on the harness. Awake and OnEnable run
 * inside the call that adds or activates a component, or at the end of a scene load. Start waits
 * for a frame, and the teardown calls of a destroyed object wait for the end of one.
 */
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by the probes of a test and by the tests themselves, so it has to be emptied before each
// test.
std::vector<std::string> g_calls;

// Records its lifecycle calls as "<tag>.<call>".
class Probe : public Behaviour {
public:
    explicit Probe(std::string tag = "p") : tag(std::move(tag)) {}
    std::string tag;
    // Has to be set in a constructor: on an active object AddComponent runs Awake before it
    // returns the pointer, so setting it afterwards would be too late.
    bool destroySelfInAwake = false;

protected:
    void Awake() override {
        // Logged before the destroy request, so the log shows Awake even for a component that
        // removes itself here.
        g_calls.push_back(tag + ".Awake");
        if (destroySelfInAwake) Object::Destroy(this);
    }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

class Early : public Probe {
public:
    // Lower values run first: -50 puts this ahead of a plain Probe, and the 1000 of Late puts that
    // one behind it.
    static constexpr int kExecutionOrder = -50;
    Early() : Probe("early") {}
};

class Late : public Probe {
public:
    static constexpr int kExecutionOrder = 1000;
    Late() : Probe("late") {}
};

// Destroys itself in Awake when asked (set before the component wakes).
class SelfDestroyer : public Probe {
public:
    SelfDestroyer() : Probe("self") { destroySelfInAwake = true; }
};

struct LifecycleTest : ::testing::Test {
    // The harness is a member and is therefore built before SetUp runs. Clearing here drops
    // whatever was logged up to that point, including calls from the previous test's teardown.
    void SetUp() override { g_calls.clear(); }
    testkit::Harness h;
};

// Keeps the log entries that end in the suffix, in call order. The length test comes first because
// the unsigned subtraction would wrap for an entry shorter than the suffix.
std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& c : g_calls)
        if (c.size() >= suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(c);
    return out;
}

} // namespace

TEST_F(LifecycleTest, AddComponentWakesInsideTheCallAndStartsNextFrame) {
    Object* o = Object::Create("A");
    o->AddComponent<Probe>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // One frame brings Start, Update and LateUpdate together, in that order.
    h.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
    Object* o = Object::Create("A");
    o->SetActive(false);
    o->AddComponent<Probe>("a");
    h.Step();
    EXPECT_TRUE(g_calls.empty());
    // Awake belongs to the first activation alone; turning the object off and on again adds just
    // OnDisable and OnEnable. No Start appears, as no frame runs after the activation.
    o->SetActive(true);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, ChildOfInactiveParentWakesWhenTheParentActivates) {
    Object* parent = Object::Create("P");
    parent->SetActive(false);
    Object* child = Object::Create("C", parent->transform());
    // The child's own flag is still on, but the inactive parent keeps it inactive in the
    // hierarchy, so adding the component wakes nothing yet.
    child->AddComponent<Probe>("c");
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, SceneLoadRunsAllWakesBeforeAnyStartInExecutionOrder) {
    // The objects are created in the reverse of their execution order, so a result that merely
    // followed creation order would fail the checks.
    SceneManager::Register("S", 1, [](Scene&) {
        Object::Create("L")->AddComponent<Late>();
        Object::Create("P")->AddComponent<Probe>("plain");
        Object::Create("E")->AddComponent<Early>();
        EXPECT_TRUE(g_calls.empty()) << "wakes wait until the scene is built";
    });
    // The scene is built and its components woken before this returns, so the Awake order can be
    // checked without a step.
    ASSERT_TRUE(SceneManager::LoadSceneNow("S"));
    EXPECT_EQ(Only("Awake"), (std::vector<std::string>{"early.Awake", "plain.Awake", "late.Awake"}));
    h.Step();
    EXPECT_EQ(Only("Start"), (std::vector<std::string>{"early.Start", "plain.Start", "late.Start"}));
    // The dot matters: "Update" alone would also match the LateUpdate entries.
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"early.Update", "plain.Update", "late.Update"}));
    EXPECT_EQ(Only("LateUpdate"), (std::vector<std::string>{"early.LateUpdate", "plain.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentDestroyedInItsAwakeGetsNoEnableOrStart) {
    Object* o = Object::Create("A");
    o->AddComponent<SelfDestroyer>();
    // Two frames, so that a Start still pending would show up. OnDisable is absent too, since the
    // component was never enabled.
    h.Step(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self.Awake", "self.OnDestroy"}));
    EXPECT_EQ(o->GetComponent<SelfDestroyer>(), nullptr);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsInTheNextFrame) {
    struct Spawner : Behaviour {
        bool done = false;
        void Update() override {
            // Without this guard each frame would spawn another object and the second expected log
            // would not hold.
            if (done) return;
            done = true;
            Object::Create("B")->AddComponent<Probe>("b");
        }
    };
    Object::Create("A")->AddComponent<Spawner>();
    // The new probe wakes inside the Update that creates it, yet gets neither Update nor
    // LateUpdate in that frame, although LateUpdate is still to come.
    h.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    h.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.Awake", "b.OnEnable", "b.Start", "b.Update", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectLeavesLookupsAtOnceAndIsFreedAtFrameEnd) {
    Object* o = Object::Create("Gone");
    Object* child = Object::Create("Kid", o->transform());
    child->AddComponent<Probe>("kid");
    Handle<Object> handle = o;
    Handle<Probe> probe = child->GetComponent<Probe>();
    // Drops the wake calls logged during setup, so that only the teardown is compared.
    g_calls.clear();
    // Destroying the parent takes the child along: both handles turn false and the searches miss
    // it immediately, while its OnDisable and OnDestroy come with the next step.
    Object::Destroy(o);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(probe);
    EXPECT_EQ(Object::Find("Gone"), nullptr);
    EXPECT_EQ(Object::FindIncludingInactive("Kid"), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<Probe>(), nullptr);
    EXPECT_TRUE(g_calls.empty()) << "OnDisable/OnDestroy wait for the end of the frame";
    h.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kid.OnDisable", "kid.OnDestroy"}));
    // The handle is passed instead of o, which still holds the address of an object already freed.
    Object::Destroy(o == nullptr ? nullptr : handle.get()); // destroying a dead handle is a no-op
}

TEST_F(LifecycleTest, DisablingAComponentCallsOnDisableAndStopsItsUpdates) {
    auto* p = Object::Create("A")->AddComponent<Probe>("a");
    h.Step();
    g_calls.clear();
    p->SetEnabled(false);
    // A full frame after disabling adds no Update or LateUpdate, leaving OnDisable as the single
    // entry.
    h.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable"}));
}

TEST_F(LifecycleTest, PauseReachesBehavioursOnRealTransitionsOnly) {
    struct Pauser : Behaviour {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* p = Object::Create("A")->AddComponent<Pauser>();
    Application::SetPaused(true);
    // Repeating the current state is no transition, so three calls give two notifications. They
    // arrive without a frame step.
    Application::SetPaused(true);
    Application::SetPaused(false);
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}
