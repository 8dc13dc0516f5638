#pragma once
// The game's scenes, assembled in code: the boot scene (build index 0) and the game
// scene "SampleScene" (build index 1).

#include "engine/app/AppOptions.h"
#include "engine/math/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace scenes {

// The game's own command-line flags: --room N and --start-mode N (development aids until the
// home screen exists).
std::vector<engine::FlagDef> CommandLineFlags();

// Map names of the rooms in level order. The development flag --room N (1-based) puts room N
// first, so it can be looked at without playing to it.
std::vector<std::string> RoomShowOrder();

// Registers both scenes with the scene manager.
void RegisterAll();

// The brush colour of the development flag --brush: six hex digits RRGGBB in either case. Empty
// text gives white; anything else gives white and a log line that says why.
engine::Color BrushFlagColor(std::string_view text);

} // namespace scenes
