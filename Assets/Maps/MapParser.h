#pragma once
// MapParser: map file text (JSON) to a MapDef. Pure data: needs no World.
//
// The format is strict: unknown keys, wrong types, numbers that are not finite, whole or in
// range, empty sizes and references to materials or models that do not exist are faults, so
// that a typo in a map file shows up as one log line instead of a quietly wrong room.
//
// A map is also held to MapLimits, so that a file that is valid but far too big is refused
// in one line instead of running the game out of memory or past what Bullet and Recast hold.

#include "MapDef.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace maps {

// What one map may ask for. The game's rooms ("Room", "Room2", "Room3") use a tenth or less
// of each; their own figures are in the comments.
struct MapLimits {
    size_t fileBytes = 1 << 20;      // bytes of map text, > 0 (rooms: 29.5–37.3 KB)
    int objects = 1000;              // entries of "objects", > 0 (rooms: 44–63)
    int partsPerObject = 256;        // parts of one object once models and stairs are expanded (rooms: 31)
    int materials = 256;             // each becomes a 128 × 128 texture (rooms: 42–50)
    float extent = 1000.0f;          // world units the room's parts span along any axis (rooms: 124 × 54 × 94)
    // Checked by the loader on the built meshes. Bullet's triangle-mesh index ends at 2^21.
    int trianglesPerMesh = 1 << 16;  // triangles of one object (rooms: 5284)
    int trianglesPerMap = 1 << 19;   // triangles of the whole room (rooms: 30460–40576)
};

enum class MapStatus {
    Ok,
    Missing, // no such file
    Syntax,  // not JSON
    Invalid, // JSON, but not a map
    Limit,   // a map, but over one of MapLimits
};

struct MapParseResult {
    MapStatus status = MapStatus::Ok;
    // What is wrong and where, one line, e.g. "objects[3] \"Sofa\": parts[1].size: expected 3 numbers".
    std::string fault;
    bool ok() const { return status == MapStatus::Ok; }
};

// Fills `out` from `text`; on failure `out` is left in an unspecified but valid state. Never
// throws.
MapParseResult ParseMap(std::string_view text, MapDef& out, const MapLimits& limits = {});

// How a fault names object `index` of a parsed map: objects[3] "Sofa".
std::string ObjectPlace(const MapDef& def, size_t index);

} // namespace maps
