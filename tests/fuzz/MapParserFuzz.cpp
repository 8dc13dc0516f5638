// Any bytes as a map file, through the parser and, for a map it accepts, the meshes the loader
// builds from it. A fault is one line; an accepted map keeps to its limits and points only at
// materials it has, and its meshes only at vertices they have.

#include "FuzzCheck.h"

#include "Assets/Maps/MapParser.h"
#include "Assets/Maps/RoomMeshes.h"

#include "engine/core/Log.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const maps::MapLimits limits;
    maps::MapDef def;
    const maps::MapParseResult result =
        maps::ParseMap(std::string_view(reinterpret_cast<const char*>(data), size), def, limits);
    FUZZ_CHECK(result.ok() == result.fault.empty());
    FUZZ_CHECK(result.fault.find_first_of("\r\n") == std::string::npos);
    if (!result.ok()) return 0;

    FUZZ_CHECK(def.objects.size() <= static_cast<size_t>(limits.objects));
    FUZZ_CHECK(def.materials.size() <= static_cast<size_t>(limits.materials));
    for (const maps::ObjectDef& object : def.objects) {
        FUZZ_CHECK(!object.parts.empty() && object.parts.size() <= static_cast<size_t>(limits.partsPerObject));
        for (const maps::PartDef& part : object.parts) {
            FUZZ_CHECK(part.material >= 0 && part.material < static_cast<int>(def.materials.size()));
            FUZZ_CHECK(part.segments >= 3 && part.segments <= 64);
            FUZZ_CHECK(std::isfinite(part.size.x) && part.size.x > 0.0f);
        }
        const maps::ObjectMesh built = maps::BuildObjectMesh(object, def.materials);
        const int vertices = built.mesh->vertexCount();
        for (int sub = 0; sub < built.mesh->subMeshCount(); ++sub)
            for (int index : built.mesh->GetTriangles(sub)) FUZZ_CHECK(index >= 0 && index < vertices);
        for (const engine::Vector3& v : built.mesh->vertices())
            FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    return 0;
}
