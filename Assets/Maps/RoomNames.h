#pragma once
// RoomNames: the naming rules the game uses to tell room structure from furniture by object
// name. Shots stop at structure; hiding spots stand behind furniture.

#include <string_view>

namespace maps {

// Room structure (walls, doors, windows, roof; never a floor). Case-sensitive. The head is
// the name up to its first underscore (the whole name when it has none or starts with one):
// structure when the head begins with "Room" or "Window" or ends with "Door", or the name
// contains "Wallpaper", "WindowPane", "Walls" or "Roof" — and never when it contains "Floor".
bool IsRoomStructureName(std::string_view name);

// True when the name contains none of the words that keep an object from being a hiding
// spot: "Wall", "Floor", "Ceil", "Wallpaper", "Window", "Door", "Rug", "Cards", "Roof".
bool IsFurnitureName(std::string_view name);

} // namespace maps
