#pragma once
// LevelManager: the level list (one furnished room each, all root objects of the game scene),
// the selected level, stored under prefsKey, and the player's spawn in it. Exactly one room is
// shown at a time (ApplyActiveRoom).

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <string>
#include <vector>

class LevelManager : public engine::Behaviour {
public:
    struct LevelDef {
        // Scene object name of the room (the controllers' roomRootName is set to this).
        std::string roomName = "Room";
        // Shown on the map-select button.
        std::string displayName = "Room";
        // Where the player starts in this room (world units).
        engine::Vector3 playerSpawnPos = engine::Vector3::zero;
        // The player's orientation there, Euler degrees.
        engine::Vector3 playerSpawnEuler = engine::Vector3::zero;
    };

    // In map order: index 0 is the first map.
    std::vector<LevelDef> levels;
    // Stores the selected level index.
    std::string prefsKey = "SelectedLevel";
    // Raised after every SetLevel and Cycle that selects.
    engine::Event onLevelChanged;

    // The first LevelManager to wake, while it lives.
    static LevelManager* Instance() { return instance_.get(); }

    int Count() const { return static_cast<int>(levels.size()); }
    // The selection clamped to the list; 0 without levels.
    int Current() const;
    // "Room" without levels.
    std::string CurrentRoomName() const;
    std::string CurrentDisplayName() const;

    // Selects level i (clamped), stores it (saved with the store's next save) and raises
    // onLevelChanged; nothing with an empty list.
    void SetLevel(int i);
    // The next level, wrapping; nothing with fewer than two levels.
    void Cycle();
    // Shows only the selected level's room; true when that room differs from the one the
    // previous call showed (always on the first call).
    bool ApplyActiveRoom();
    // The selected level's spawn; false (zero, identity) without levels.
    bool TryGetSpawn(engine::Vector3& pos, engine::Quaternion& rot) const;

protected:
    void Awake() override;

private:
    void Select(int index);

    int current = 0;
    std::optional<std::string> lastAppliedRoom;

    static engine::Handle<LevelManager> instance_;
};
