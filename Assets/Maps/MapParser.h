#pragma once
// MapParser: map file text (JSON) to a MapDef. Pure data: needs no World.
//
// The format is strict: unknown keys, wrong types, non-finite numbers, empty sizes and
// references to materials or models that do not exist are faults, so that a typo in a map
// file shows up as one log line instead of a quietly wrong room.

#include "MapDef.h"

#include <string>
#include <string_view>

namespace maps {

enum class MapStatus {
    Ok,
    Missing, // no such file
    Syntax,  // not JSON
    Invalid, // JSON, but not a map
};

struct MapParseResult {
    MapStatus status = MapStatus::Ok;
    // What is wrong and where, e.g. "objects[3] \"Sofa\": parts[1].size: expected 3 numbers".
    std::string fault;
    bool ok() const { return status == MapStatus::Ok; }
};

// Fills `out` from `text`; on failure `out` is left in an unspecified but valid state.
MapParseResult ParseMap(std::string_view text, MapDef& out);

} // namespace maps
