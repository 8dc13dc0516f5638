/*
 * Checks that level selection stays within the list, is stored in the preferences and raises its
 * event, and that the selected level decides the spawn point and the visible room. MakeLevels
 * builds the manager for the level tests; waking it reads the stored index, so a test that needs a
 * stored value writes it first. Choosing a level and applying its room are separate steps:
 * SetLevel changes the selection, and ApplyActiveRoom then switches the room objects. The last
 * tests turn shadow casting off for the renderers under a room, where the room has to be active.
 */
#include "LevelManager.h"
#include "RoomShadows.h"

#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Prefs;
using engine::ShadowCastingMode;

// A LevelManager whose list is filled before it wakes, as scene data is.
LevelManager* MakeLevels(int count, const char* name = "Levels") {
    Object* host = Object::Create(name);
    // The host is off before the component is added, so the manager does not wake with an empty
    // list. Switching the host on at the end wakes it, and the stored index is then clamped
    // against the full count.
    host->SetActive(false);
    auto* lm = host->AddComponent<LevelManager>();
    for (int i = 0; i < count; ++i) {
        LevelManager::LevelDef def;
        // The first room has no number: three levels give "Room", "Room2" and "Room3", while the
        // display names run from "Map 1" to "Map 3".
        def.roomName = i == 0 ? "Room" : "Room" + std::to_string(i + 1);
        def.displayName = "Map " + std::to_string(i + 1);
        def.playerSpawnPos = {10.0f * i, 7.0f, -5.0f};
        def.playerSpawnEuler = {0.0f, 90.0f * i, 0.0f};
        lm->levels.push_back(def);
    }
    host->SetActive(true);
    return lm;
}

TEST(Levels, WakeClampsTheStoredIndex) {
    engine::testkit::Harness h;
    // Must be stored before MakeLevels, since waking reads it. With three levels 7 is clamped to
    // 2, but the stored 7 stays until a level is set.
    Prefs::SetInt("SelectedLevel", 7);
    LevelManager* lm = MakeLevels(3);
    EXPECT_EQ(lm->Current(), 2);
    EXPECT_EQ(lm->CurrentRoomName(), "Room3");
    EXPECT_EQ(lm->CurrentDisplayName(), "Map 3");
    EXPECT_EQ(LevelManager::Instance(), lm);
    EXPECT_EQ(Prefs::GetInt("SelectedLevel"), 7) << "waking only reads";
}

TEST(Levels, SetLevelClampsStoresAndRaises) {
    engine::testkit::Harness h;
    LevelManager* lm = MakeLevels(3);
    int raised = 0;
    lm->onLevelChanged.Subscribe(&raised, [&] { ++raised; });
    struct Row {
        int request, selected;
    };
    // With three levels the valid indexes are 0 to 2, so -3 becomes 0 and 99 becomes 2. The
    // clamped index is what gets stored; the default of -1 tells a missing key from a stored 0.
    for (Row row : {Row{-3, 0}, Row{99, 2}, Row{1, 1}}) {
        lm->SetLevel(row.request);
        EXPECT_EQ(lm->Current(), row.selected) << row.request;
        EXPECT_EQ(Prefs::GetInt("SelectedLevel", -1), row.selected) << row.request;
    }
    // One event for each call, the clamped requests included.
    EXPECT_EQ(raised, 3);
}

TEST(Levels, CycleWrapsAndNeedsTwoLevels) {
    engine::testkit::Harness h;
    LevelManager* three = MakeLevels(3, "Three");
    // Index 2 is the last of three, so one step forward wraps to 0, and the wrapped index is
    // stored as well.
    three->SetLevel(2);
    three->Cycle();
    EXPECT_EQ(three->Current(), 0);
    EXPECT_EQ(Prefs::GetInt("SelectedLevel", -1), 0);

    LevelManager* one = MakeLevels(1, "One");
    EXPECT_EQ(LevelManager::Instance(), three) << "the second manager stays unregistered";
    int raised = 0;
    one->onLevelChanged.Subscribe(&raised, [&] { ++raised; });
    // With a single level there is nowhere to go, so no event is raised. The call goes through the
    // manager's own pointer, because Instance() still gives the first one.
    one->Cycle();
    EXPECT_EQ(raised, 0);
}

TEST(Levels, EmptyListFallsBack) {
    engine::testkit::Harness h;
    LevelManager* lm = MakeLevels(0);
    int raised = 0;
    lm->onLevelChanged.Subscribe(&raised, [&] { ++raised; });
    lm->SetLevel(1);
    lm->Cycle();
    EXPECT_EQ(raised, 0);
    // No key at all shows that neither call stored anything, not even a fallback 0.
    EXPECT_FALSE(Prefs::HasKey("SelectedLevel"));
    EXPECT_EQ(lm->Current(), 0);
    EXPECT_EQ(lm->CurrentRoomName(), "Room");
    EXPECT_EQ(lm->CurrentDisplayName(), "Room");
    // Both start away from their defaults, so the zero and identity below prove that a failed call
    // overwrites its outputs.
    engine::Vector3 pos{1, 2, 3};
    engine::Quaternion rot = engine::Quaternion::Euler(0, 45, 0);
    EXPECT_FALSE(lm->TryGetSpawn(pos, rot));
    EXPECT_EQ(pos, engine::Vector3::zero);
    EXPECT_EQ(rot, engine::Quaternion::identity);
}

TEST(Levels, SpawnOfTheSelectedLevel) {
    engine::testkit::Harness h;
    LevelManager* lm = MakeLevels(3);
    // Index 1 in MakeLevels gives x = 10 * 1 and a yaw of 90 * 1 degrees.
    lm->SetLevel(1);
    engine::Vector3 pos;
    engine::Quaternion rot;
    ASSERT_TRUE(lm->TryGetSpawn(pos, rot));
    EXPECT_EQ(pos, engine::Vector3(10, 7, -5));
    EXPECT_EQ(rot, engine::Quaternion::Euler(0, 90, 0));
}

TEST(Levels, ApplyActiveRoomShowsOnlyTheSelectedRoom) {
    engine::testkit::Harness h;
    Object* room = Object::Create("Room");
    Object* room2 = Object::Create("Room2");
    // Starts hidden, so selecting index 1 has to change both rooms. Showing a room means reaching
    // an object that is inactive at that moment.
    room2->SetActive(false);
    Object* other = Object::Create("Attic");
    LevelManager* lm = MakeLevels(3); // "Room3" is missing from the scene
    lm->SetLevel(1);

    EXPECT_TRUE(lm->ApplyActiveRoom());
    EXPECT_FALSE(room->activeSelf());
    EXPECT_TRUE(room2->activeSelf());
    EXPECT_TRUE(other->activeSelf()) << "rooms no level names are left alone";
    // The result tells whether the room changed, not whether it is shown correctly.
    EXPECT_FALSE(lm->ApplyActiveRoom()) << "same room as last time";

    lm->SetLevel(0);
    EXPECT_TRUE(lm->ApplyActiveRoom());
    EXPECT_TRUE(room->activeSelf());
    EXPECT_FALSE(room2->activeSelf());
}

engine::MeshRenderer* Rend(const char* name, engine::Transform* parent, ShadowCastingMode mode) {
    auto* r = Object::Create(name, parent)->AddComponent<engine::MeshRenderer>();
    r->shadowCastingMode = mode;
    return r;
}

TEST(RoomShadowsOff, EveryCastingRendererButShadowProxies) {
    engine::testkit::Harness h;
    Object* room = Object::Create("Room");
    auto* on = Rend("Sofa", room->transform(), ShadowCastingMode::On);
    auto* twoSided = Rend("Plant", room->transform(), ShadowCastingMode::TwoSided);
    auto* proxy = Rend("ShadowProxy", room->transform(), ShadowCastingMode::ShadowsOnly);
    auto* hidden = Rend("Lamp", room->transform(), ShadowCastingMode::On);
    hidden->object()->SetActive(false);
    // Set so that the check below can show that only casting is changed, not receiving.
    hidden->receiveShadows = true;

    RoomShadows::DisableCasting("Room");
    EXPECT_EQ(on->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_EQ(twoSided->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_EQ(hidden->shadowCastingMode, ShadowCastingMode::Off) << "inactive children included";
    EXPECT_TRUE(hidden->receiveShadows);
    EXPECT_EQ(proxy->shadowCastingMode, ShadowCastingMode::ShadowsOnly);
}

TEST(RoomShadowsOff, NothingWithoutAnActiveRoom) {
    engine::testkit::Harness h;
    Object* room = Object::Create("Room2");
    auto* r = Rend("Bed", room->transform(), ShadowCastingMode::On);
    // Only the room is switched off; the bed's own object is not. The renderer keeps its mode
    // because the room it belongs to is inactive.
    room->SetActive(false);
    RoomShadows::DisableCasting("Room2");
    RoomShadows::DisableCasting("");
    // The cast selects the overload that takes an object, so a null object is tested apart from
    // the empty name.
    RoomShadows::DisableCasting(static_cast<Object*>(nullptr));
    EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::On);
}

} // namespace
