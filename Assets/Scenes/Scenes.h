#pragma once
// The game's scenes, assembled in code: the boot scene (build index 0) and the game
// scene "SampleScene" (build index 1).

namespace scenes {

// Registers both scenes with the scene manager.
void RegisterAll();

} // namespace scenes
