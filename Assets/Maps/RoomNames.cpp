/*
 * Sorts object names into room structure and furniture by case-sensitive text tests alone; the two
 * tests are independent, so "Rug" passes neither and "Room_1" passes both.
 */
#include "RoomNames.h"

namespace maps {

namespace {

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

} // namespace

bool IsRoomStructureName(std::string_view name) {
    if (name.empty() || Contains(name, "Floor")) return false;
    const size_t underscore = name.find('_');
    // A leading underscore would leave an empty head, so the whole name stands in. "FrontDoor_2"
    // passes by its head "FrontDoor"; "FrontDoor2" does not.
    const std::string_view head =
        underscore == std::string_view::npos || underscore == 0 ? name : name.substr(0, underscore);
    return head.starts_with("Room") || head.starts_with("Window") || head.ends_with("Door") ||
           Contains(name, "Wallpaper") || Contains(name, "WindowPane") || Contains(name, "Walls") ||
           Contains(name, "Roof");
}

bool IsFurnitureName(std::string_view name) {
    for (std::string_view word : {"Wall", "Floor", "Ceil", "Wallpaper", "Window", "Door", "Rug", "Cards", "Roof"})
        if (Contains(name, word)) return false;
    return !name.empty();
}

} // namespace maps
