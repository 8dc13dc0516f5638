// Round control of the game scene: the round controller, the level list of the three rooms
// (display names and spawns read from their map files), the sound player's start-up hook, and
// the development flag --start-mode 1|2 that begins a round a moment after the scene starts.

#include "Scenes.h"
#include "Wiring.h"

#include "AudioManager.h"
#include "GameModeManager.h"
#include "LevelManager.h"

#include "Assets/Maps/MapLoader.h"
#include "Assets/Maps/MapParser.h"

#include "engine/app/App.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include <optional>
#include <string>

namespace scenes {

namespace {

// Seconds after the scene starts before a development round begins.
constexpr float kStartModeDelay = 0.5f;

// A room's level entry from its map file; nothing when the file does not parse (the room
// loader has logged why, and that room is not in the scene).
std::optional<LevelManager::LevelDef> LevelFromMap(const std::string& mapName) {
    std::optional<std::string> text = engine::Resources::LoadText(maps::MapResourcePath(mapName));
    if (!text) return std::nullopt;
    maps::MapDef map;
    if (!maps::ParseMap(*text, map).ok()) return std::nullopt;
    LevelManager::LevelDef level;
    level.roomName = map.root.empty() ? mapName : map.root;
    level.displayName = map.displayName.empty() ? level.roomName : map.displayName;
    level.playerSpawnPos = map.spawn.position;
    level.playerSpawnEuler = map.spawn.euler;
    return level;
}

// Until the home screen exists, a round can be looked at and scripted from the command line.
void ScheduleStartMode(GameModeManager* gmm) {
    static bool done = false;
    engine::App* app = engine::App::Current();
    if (done || !app) return;
    const int mode = app->options().ExtraInt("start-mode", 0);
    if (mode != 1 && mode != 2) return;
    done = true;
    gmm->InvokeCall("StartMode", kStartModeDelay, [gmm, mode] {
        if (mode == 1)
            gmm->StartMode1();
        else
            gmm->StartMode2();
    });
}

} // namespace

void WireRoundControl(engine::Scene& scene) {
    (void)scene;
    using engine::Object;

    auto* levels = Object::Create("LevelManager")->AddComponent<LevelManager>();
    for (const std::string& mapName : RoomShowOrder())
        if (std::optional<LevelManager::LevelDef> level = LevelFromMap(mapName)) levels->levels.push_back(*level);

    auto* gmm = Object::Create("GameModeManager")->AddComponent<GameModeManager>();
    AudioManager::InstallStartupHook();
    ScheduleStartMode(gmm);
}

} // namespace scenes
