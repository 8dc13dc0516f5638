#pragma once
// BotManager: spawns the match's bots once per scene load, at the first round start, from one
// bot template: "Bot1" ... "BotN" under "Characters", each with a nickname on its name tag.
// It owns the bots and their tags for the rest of the scene (round control shows and hides
// them; nothing destroys them) and hands the bot names to both bot controllers.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Object;
class Transform;
} // namespace engine

class BotNameTag;

class BotManager : public engine::Behaviour {
public:
    // Most bots a lobby can ask for.
    static constexpr int kMaxBots = 16;

    // The bot template: an animator, a character controller, a skinned mesh and a BotNameTag
    // somewhere in its tree. Also the home figures' fallback template.
    engine::Handle<engine::Object> botPrefab;
    // Bots to spawn; replaced from the lobby's match size when a lobby exists.
    int botCount = 4;
    // Spawn poses, used in turn; an unset entry falls back to the circle around the spawner.
    std::vector<engine::Handle<engine::Transform>> spawnPoints;
    // Scene object the bots are placed under (the scene root when missing).
    std::string charactersParentName = "Characters";
    // Nicknames drawn without repeats; once used up a bot is "Player" + its number.
    std::vector<std::string> nicknamePool = {"ProSniper", "xX_Reaper_Xx", "NoobSlayer", "QuickScope", "BushCamper",
                                             "GhostFox",  "ToxicAce",     "EzClap",     "MLG_Mike",   "SilentBob",
                                             "RageQuit",  "HeadHunter",   "Phantom",    "Blaze"};

    // Spawns on the first call; later calls do nothing. Called at every round start.
    void EnsureSpawned();
    // The spawned bots in spawn order.
    const std::vector<engine::Handle<engine::Transform>>& Bots() const { return bots; }
    // A new list of the bots' object names, in spawn order.
    std::vector<std::string> BotNames() const;
    bool Spawned() const { return spawned; }
    // Shows or hides one bot's tag; a bot without a tag (or an unknown one) is ignored.
    void SetTagVisible(engine::Transform* bot, bool v);
    void SetAllTagsVisible(bool v);

    // Bots for a lobby: everyone but the player, 1 to kMaxBots.
    static int BotCountForLobby(int hunterSlots, int fugitiveCount);

private:
    void Spawn();
    engine::Vector3 SpawnPos(int i) const;
    engine::Quaternion SpawnRot(int i) const;

    // Gives the one list to the botNames of the first active hider and seeker controllers.
    static void HandNamesToControllers(const std::vector<std::string>& names);
    // The lobby arrives with a later part of the game and is reached only through this; until
    // its class exists, it does what an absent lobby does.
    // The lobby's hunterSlots and FugitiveCount; false without a lobby.
    static bool FindLobbyCounts(int& hunterSlots, int& fugitiveCount);
    static void HandNamesToHider(const std::vector<std::string>& names);

    std::vector<engine::Handle<engine::Transform>> bots;
    // Each tagged bot's tag, keyed by the bot transform's instance id (spawn order).
    std::map<uint64_t, engine::Handle<BotNameTag>> tags;
    bool spawned = false;
};
