#pragma once
// The game's scenes, assembled in code: the boot scene (build index 0) and the game
// scene "SampleScene" (build index 1).

#include "engine/app/AppOptions.h"
#include "engine/math/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace scenes {

// The game's own command-line flags: --room N and --start-mode N (development aids).
std::vector<engine::FlagDef> CommandLineFlags();

// The development flag --room N (1-based) as a level index, 0 without it: the level selected
// once Home is up, so a room can be played without the map popup.
int StartLevel();

// Registers both scenes with the scene manager.
void RegisterAll();

// The brush colour of the development flag --brush: six hex digits RRGGBB in either case. Empty
// text gives white; anything else gives white and a log line that says why.
engine::Color BrushFlagColor(std::string_view text);

} // namespace scenes
