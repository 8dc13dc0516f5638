#pragma once
// MapLoader: builds a room from its map file as one root object.
//
//   maps::LoadedRoom room = maps::LoadRoom("Room2"); // Maps/Room2.json in the resource folders
//   if (room.root) { ... room.def.displayName, room.def.spawn ... }
//
// Under the root, every map object is one child with a MeshFilter (a readable mesh merged
// from its parts), a MeshRenderer (one shared material per sub-mesh, with a procedural
// texture) and its collider (mesh for walls, floors, furniture, props and stairs; box for
// roofs, doors, windows, trim and rugs), named and tagged as in the file. Lights become children with a Light.
//
// A missing or malformed file, or one over MapLimits (its size, or the triangles of the built
// meshes), is one log line naming the file and the fault; no object is made and the caller
// skips the room.

#include "MapDef.h"
#include "MapParser.h"

#include "engine/core/Object.h"

#include <array>
#include <string>
#include <string_view>

namespace maps {

// The game's rooms, in map order (root object names and map file names alike).
inline constexpr std::array<const char*, 3> kRoomMaps = {"Room", "Room2", "Room3"};

struct LoadedRoom {
    engine::Object* root = nullptr; // null when the room was skipped
    MapDef def;
    MapStatus status = MapStatus::Ok;
};

// Resource path of a map ("Room2" -> "Maps/Room2"); the file is "<path>.json".
std::string MapResourcePath(std::string_view mapName);

// Reads and builds Maps/<mapName>.json from the resource folders.
LoadedRoom LoadRoom(std::string_view mapName, engine::Transform* parent = nullptr);
// Reads and builds a map file given by its path on disk.
LoadedRoom LoadRoomFile(const std::string& filePath, engine::Transform* parent = nullptr);

// Builds the objects of a parsed map; the root is active.
engine::Object* BuildRoom(const MapDef& def, engine::Transform* parent = nullptr);

} // namespace maps
