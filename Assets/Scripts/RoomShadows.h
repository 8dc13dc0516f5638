#pragma once
// RoomShadows: switches shadow casting off for a room's renderers (receiving is untouched).

#include <string_view>

namespace engine {
class Object;
}

class RoomShadows {
public:
    // Every renderer under `roomRoot`, inactive children included. A shadows-only renderer is
    // left as it is: switching it off would turn an invisible shadow proxy into a visible mesh.
    static void DisableCasting(engine::Object* roomRoot);
    // The same for the active object of that name; nothing for an empty name or no such
    // active object (callers show the room first).
    static void DisableCasting(std::string_view roomName);
};
