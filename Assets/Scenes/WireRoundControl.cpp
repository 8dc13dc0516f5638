// Round control of the game scene: the round controller, the level list of the three rooms
// (display names and spawns read from their map files), the sound player's start-up hook, and
// the development flags: --room N selects level N once Home is up, --start-mode 1|2 begins a
// round a moment after the scene starts, as Home's play-again does.

#include "Scenes.h"
#include "Wiring.h"

#include "AudioManager.h"
#include "GameModeManager.h"
#include "HomeUI.h"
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

// Delayed calls run after the first frame's starts, so the level is selected over Home's.
void ScheduleStartLevel(GameModeManager* gmm, LevelManager* levels) {
    const int level = StartLevel();
    if (level == 0) return;
    gmm->InvokeCall("StartLevel", 0.0f, [gmm, levels, level] {
        levels->SetLevel(level);
        gmm->RefreshSelectedLevel();
    });
}

// Benchmarks and soaks begin their round without tapping through Home.
void ScheduleStartMode(GameModeManager* gmm) {
    static bool done = false;
    engine::App* app = engine::App::Current();
    if (done || !app) return;
    const int mode = app->options().ExtraInt("start-mode", 0);
    if (mode != 1 && mode != 2) return;
    done = true;
    gmm->InvokeCall("StartMode", kStartModeDelay, [mode] {
        HomeUI* home = engine::Object::FindObjectOfType<HomeUI>();
        if (home && mode == 1) home->PlayAgainSeek();
        if (home && mode == 2) home->PlayAgainHide();
    });
}

} // namespace

void WireRoundControl(engine::Scene& scene) {
    (void)scene;
    using engine::Object;

    auto* levels = Object::Create("LevelManager")->AddComponent<LevelManager>();
    for (const char* mapName : maps::kRoomMaps)
        if (std::optional<LevelManager::LevelDef> level = LevelFromMap(mapName)) levels->levels.push_back(*level);

    auto* gmm = Object::Create("GameModeManager")->AddComponent<GameModeManager>();
    AudioManager::InstallStartupHook();
    ScheduleStartLevel(gmm, levels);
    ScheduleStartMode(gmm);
}

} // namespace scenes
