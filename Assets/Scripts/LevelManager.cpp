/*
 * Holds the chosen index into the level list, reads it from the preferences on waking and writes
 * it back with each selection. SetLevel and Cycle both end in Select, which stores the index
 * before it raises onLevelChanged, so listeners already see the new level. Showing the room is a
 * separate step, ApplyActiveRoom.
 */
#include "LevelManager.h"

#include "SceneUI.h"

#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/math/Mathf.h"

engine::Handle<LevelManager> LevelManager::instance_;

void LevelManager::Awake() {
    if (!instance_) instance_ = this;
    current = engine::Prefs::GetInt(prefsKey, 0);
    // A stored index may exceed the list: with 3 levels, 7 becomes 2. Without levels it stays as
    // read, and Current() answers 0.
    if (Count() > 0) current = engine::Mathf::Clamp(current, 0, Count() - 1);
}

int LevelManager::Current() const { return Count() > 0 ? engine::Mathf::Clamp(current, 0, Count() - 1) : 0; }

std::string LevelManager::CurrentRoomName() const { return Count() > 0 ? levels[Current()].roomName : "Room"; }

std::string LevelManager::CurrentDisplayName() const {
    return Count() > 0 ? levels[Current()].displayName : "Room";
}

void LevelManager::Select(int index) {
    current = index;
    engine::Prefs::SetInt(prefsKey, current);
    if (!onLevelChanged.empty()) onLevelChanged.Invoke();
}

void LevelManager::SetLevel(int i) {
    if (Count() == 0) return;
    Select(engine::Mathf::Clamp(i, 0, Count() - 1));
}

void LevelManager::Cycle() {
    if (Count() < 2) return;
    // With 3 levels, index 2 goes on to (2 + 1) % 3 = 0.
    Select((Current() + 1) % Count());
}

bool LevelManager::ApplyActiveRoom() {
    const std::string room = CurrentRoomName();
    for (const LevelDef& level : levels)
        if (engine::Object* o = SceneUI::FindInScene(level.roomName)) o->SetActive(level.roomName == room);
    const bool changed = lastAppliedRoom != room;
    lastAppliedRoom = room;
    return changed;
}

bool LevelManager::TryGetSpawn(engine::Vector3& pos, engine::Quaternion& rot) const {
    pos = engine::Vector3::zero;
    rot = engine::Quaternion::identity;
    if (Count() == 0) return false;
    const LevelDef& level = levels[Current()];
    pos = level.playerSpawnPos;
    rot = engine::Quaternion::Euler(level.playerSpawnEuler);
    return true;
}
