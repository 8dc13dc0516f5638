/*
 * Checks two singleton bases that differ in when the instance comes about. With the first, a
 * component registers itself and runs Init while it wakes, and a later duplicate removes its own
 * object. With the second, the first call to Instance() takes a component already in the scene or
 * creates an object for one.
 */
#include "Ads/Singleton.h"
#include "Ads/SingletonMonoBehavior.h"

#include "engine/core/Object.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

// Test types live at global scope: the lazy singleton names its object after the type.
class ProbeService : public Singleton<ProbeService> {
public:
    // A count rather than a flag, so that a second Init on the same instance would show.
    int inits = 0;
    void Init() override { ++inits; }
};

class ProbeOwnWake : public Singleton<ProbeOwnWake> {
public:
    bool woke = false;
    bool initCalled = false;
    void Init() override { initCalled = true; }

protected:
    // Does not call the base version, so neither the registration nor Init takes place.
    void Awake() override { woke = true; }
};

class ProbeController : public SingletonMonoBehavior<ProbeController> {};

namespace {

using engine::Object;

TEST(SingletonBase, LaterDuplicateDestroysItsObjectWhileItWakes) {
    engine::testkit::Harness h;
    auto* first = Object::Create("First")->AddComponent<ProbeService>();
    EXPECT_EQ(ProbeService::Instance.get(), first);
    EXPECT_EQ(first->inits, 1);

    // The returned pointer is not kept, because the object is already gone from lookups when the
    // call returns.
    Object::Create("Second")->AddComponent<ProbeService>();
    EXPECT_EQ(Object::Find("Second"), nullptr) << "the duplicate's whole object goes";
    EXPECT_EQ(ProbeService::Instance.get(), first);
    EXPECT_EQ(first->inits, 1);
    // Lets a frame pass to show that the duplicate's removal does not clear the first one's
    // registration.
    h.Step();
    EXPECT_EQ(ProbeService::Instance.get(), first);
}

TEST(SingletonBase, DestroyingTheRegisteredInstanceLetsTheNextRegister) {
    engine::testkit::Harness h;
    Object* first = Object::Create("First");
    first->AddComponent<ProbeService>();
    Object::Destroy(first);
    h.Step();
    EXPECT_FALSE(ProbeService::Instance);
    auto* next = Object::Create("Next")->AddComponent<ProbeService>();
    EXPECT_EQ(ProbeService::Instance.get(), next);
    EXPECT_EQ(next->inits, 1);
}

TEST(SingletonBase, OwnWakeReplacesRegistration) {
    engine::testkit::Harness h;
    auto* s = Object::Create("Own")->AddComponent<ProbeOwnWake>();
    EXPECT_TRUE(s->woke);
    EXPECT_FALSE(s->initCalled);
    EXPECT_FALSE(ProbeOwnWake::Instance);
}

TEST(LazySingleton, CreatesAnObjectNamedAfterTheTypeOnce) {
    engine::testkit::Harness h;
    ProbeController* a = ProbeController::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->object()->name(), "ProbeController");
    EXPECT_EQ(ProbeController::Instance(), a);
    EXPECT_EQ(Object::FindObjectsOfType<ProbeController>().size(), 1u);
}

TEST(LazySingleton, TakesTheSceneInstanceFirst) {
    engine::testkit::Harness h;
    auto* placed = Object::Create("Placed")->AddComponent<ProbeController>();
    EXPECT_EQ(ProbeController::Instance(), placed);
    // The id is copied while the component still exists. Comparing addresses afterwards would
    // prove little, as a new component may be given the same memory.
    const uint64_t placedId = placed->instanceId();
    Object::Destroy(placed->object());
    h.Step();
    ProbeController* fresh = ProbeController::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->instanceId(), placedId);
    EXPECT_EQ(fresh->object()->name(), "ProbeController");
}

} // namespace
