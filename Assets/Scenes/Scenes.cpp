/*
 * Defines the game's command-line flags, reads the starting room back from them, and registers the
 * two scene builders.
 */
#include "Scenes.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/app/App.h"
#include "engine/core/Scene.h"


namespace scenes {

// Scenes.h does not declare these builders, so the signatures here must match their definitions in
// BootScene.cpp and SampleScene.cpp.
void BuildBootScene(engine::Scene& scene);
void BuildSampleScene(engine::Scene& scene);

std::vector<engine::FlagDef> CommandLineFlags() {
    const int rooms = static_cast<int>(maps::kRoomMaps.size());
    return {
        {"room", "N", "select room N once Home is up, so the next round is played in it", 1, rooms, 1},
        {"start-mode", "N", "begin a seek (1) or hide (2) round half a second in, or none (0)", 0, 2, 0},
        {"brush", "RRGGBB", "the body paint's brush colour, six hex digits (white when not given)", 0, 0, 0, true},
    };
}

int StartLevel() {
    const engine::App* app = engine::App::Current();
    const int room = app ? app->options().ExtraInt("room", 1) : 1;
    // Turns the 1-based flag into an index, so --room 3 gives 2; a number outside the room list
    // gives 0.
    return room >= 1 && room <= static_cast<int>(maps::kRoomMaps.size()) ? room - 1 : 0;
}

void RegisterAll() {
    engine::SceneManager::Register("Boot", 0, BuildBootScene);
    engine::SceneManager::Register("SampleScene", 1, BuildSampleScene);
}

} // namespace scenes
