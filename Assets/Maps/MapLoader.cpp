/*
 * Builds a room in stages that leave the scene untouched until the map has passed its checks.
 * LoadRoom and LoadRoomFile both end in LoadText, which reads the file, parses it into a MapDef
 * and builds the meshes against MapLimits; a fault at any stage goes through Skip and comes back
 * with a null root. Only then does BuildRoomFromMeshes create the objects, with materials shared
 * between them. BuildRoom joins at that last stage with a MapDef already in memory and checks no
 * limits.
 */
#include "MapLoader.h"

#include "RoomMeshes.h"
#include "RoomTextures.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <fstream>
#include <memory>
#include <vector>

namespace maps {

using engine::Object;

namespace {

constexpr const char* kTag = "[MapLoader] ";

std::shared_ptr<engine::Material> MakeMaterial(const MaterialDef& def, std::shared_ptr<engine::Texture2D> texture) {
    auto m = std::make_shared<engine::Material>();
    m->SetName(def.name);
    m->SetColor("_BaseColor", engine::Color::white);
    m->SetTexture("_BaseMap", std::move(texture));
    m->SetFloat("_Smoothness", def.smoothness);
    // Alpha is left out of the sum, so the default black with alpha 1 counts as no glow and the
    // emission keyword stays off.
    if (def.emission.r + def.emission.g + def.emission.b > 0.0f) {
        m->SetColor("_EmissionColor", def.emission);
        m->EnableKeyword("_EMISSION");
    }
    return m;
}

void AddLight(const LightDef& def, engine::Transform* room) {
    Object* o = Object::Create(def.name, room);
    o->transform()->SetLocalPosition(def.position);
    o->transform()->SetLocalRotation(engine::Quaternion::Euler(def.euler));
    auto* light = o->AddComponent<engine::Light>();
    light->type = def.kind == LightKind::Point ? engine::LightType::Point : engine::LightType::Directional;
    light->color = def.color;
    light->intensity = def.intensity;
    light->range = def.range;
    light->shadows = def.kind == LightKind::Point ? engine::LightShadows::None : engine::LightShadows::Soft;
}

// Returns a fresh LoadedRoom, so a half-read def is dropped and root stays null, which is how
// callers tell a skipped room.
LoadedRoom Skip(const std::string& file, MapStatus status, const std::string& fault) {
    engine::Log::Error(std::string(kTag) + file + ": " + fault + "; room skipped.");
    LoadedRoom out;
    out.status = status;
    return out;
}

int TriangleCount(const engine::Mesh& mesh) {
    size_t indices = 0;
    for (int i = 0; i < mesh.subMeshCount(); ++i) indices += mesh.GetTriangles(i).size();
    return static_cast<int>(indices / 3);
}

// Every object's mesh, or the first limit a mesh or the running total goes over.
MapParseResult BuildMeshes(const MapDef& def, const MapLimits& limits, std::vector<ObjectMesh>& meshes) {
    int total = 0;
    for (size_t i = 0; i < def.objects.size(); ++i) {
        ObjectMesh built = BuildObjectMesh(def.objects[i], def.materials);
        const int triangles = TriangleCount(*built.mesh);
        // Tested before the mesh is added, so the running total can pass the room's limit by no
        // more than one object's limit.
        if (triangles > limits.trianglesPerMesh)
            return {MapStatus::Limit, ObjectPlace(def, i) + ": " + std::to_string(triangles) +
                                          " triangles, more than the limit of " +
                                          std::to_string(limits.trianglesPerMesh) + " per object"};
        total += triangles;
        if (total > limits.trianglesPerMap)
            return {MapStatus::Limit, "triangles: more than the limit of " + std::to_string(limits.trianglesPerMap) +
                                          " in the room (reached at " + ObjectPlace(def, i) + ")"};
        // meshes[i] belongs to def.objects[i]. BuildRoomFromMeshes pairs the two lists by index,
        // so no object may be left out here.
        meshes.push_back(std::move(built));
    }
    return {};
}

// The materials the meshes use, their textures baked together; the others stay empty.
std::vector<std::shared_ptr<engine::Material>> MakeUsedMaterials(const MapDef& def, const std::vector<ObjectMesh>& meshes) {
    std::vector<bool> used(def.materials.size(), false);
    for (const ObjectMesh& built : meshes)
        for (int index : built.materials) used[static_cast<size_t>(index)] = true;
    std::vector<const MaterialDef*> defs;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i]) defs.push_back(&def.materials[i]);
    std::vector<std::shared_ptr<engine::Texture2D>> textures = MakePatternTextures(defs);
    std::vector<std::shared_ptr<engine::Material>> materials(def.materials.size());
    // Textures are in the order of defs, so `next` moves on only for used materials: with
    // materials 0 and 2 used, textures[0] goes to material 0 and textures[1] to material 2.
    for (size_t i = 0, next = 0; i < used.size(); ++i)
        if (used[i]) materials[i] = MakeMaterial(def.materials[i], std::move(textures[next++]));
    return materials;
}

// Needs one mesh per object in the order of def.objects, and material indices that lie within
// def.materials; neither is checked here.
Object* BuildRoomFromMeshes(const MapDef& def, std::vector<ObjectMesh> meshes, engine::Transform* parent) {
    Object* root = Object::Create(def.root, parent);
    const std::vector<std::shared_ptr<engine::Material>> materials = MakeUsedMaterials(def, meshes);
    for (size_t i = 0; i < def.objects.size(); ++i) {
        const ObjectDef& od = def.objects[i];
        ObjectMesh& built = meshes[i];
        Object* o = Object::Create(od.name, root->transform());
        o->SetTag(od.tag);
        o->transform()->SetLocalPosition(od.position);
        o->transform()->SetLocalRotation(engine::Quaternion::Euler(od.euler));

        std::vector<std::shared_ptr<engine::Material>> slots;
        // Slots keep the order of built.materials, which ties a sub-mesh to its material. Objects
        // that use the same material share one instance.
        for (int index : built.materials) slots.push_back(materials[static_cast<size_t>(index)]);
        o->AddComponent<engine::MeshFilter>(built.mesh);
        auto* renderer = o->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterials(std::move(slots));
        renderer->shadowCastingMode = od.castShadows ? engine::ShadowCastingMode::On : engine::ShadowCastingMode::Off;

        // The bounds are in the mesh's own space, so the box collider moves and turns with the
        // object's transform.
        const engine::Bounds& local = built.mesh->bounds();
        switch (od.collider) {
        case ColliderKind::Box: o->AddComponent<engine::BoxCollider>(local.center, local.size()); break;
        case ColliderKind::Mesh: o->AddComponent<engine::MeshCollider>(built.mesh); break;
        case ColliderKind::None: break;
        }
    }
    for (const LightDef& light : def.lights) AddLight(light, root->transform());
    return root;
}

LoadedRoom LoadText(const std::string& file, const std::string& shownName, engine::Transform* parent) {
    const MapLimits limits;
    std::ifstream in(file, std::ios::binary);
    if (!in) return Skip(shownName, MapStatus::Missing, "cannot open the file");
    // One byte past the limit is enough to refuse a file; the rest is never read.
    std::string text(limits.fileBytes + 1, '\0');
    // Reaching the end of a shorter file sets eof and fail but not bad, so bad() alone means a
    // read error and gcount() gives the true length.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return Skip(shownName, MapStatus::Missing, "cannot read the file");
    // A file over the limit still has fileBytes + 1 characters after this, which ParseMap refuses
    // by size. An empty file leaves empty text, which fails there as bad JSON.
    text.resize(static_cast<size_t>(in.gcount()));
    LoadedRoom out;
    MapParseResult result = ParseMap(text, out.def, limits);
    std::vector<ObjectMesh> meshes;
    // Meshes are built only from a map that parsed, because the parser is what checks part sizes
    // and turns material names into indices.
    if (result.ok()) result = BuildMeshes(out.def, limits, meshes);
    if (!result.ok()) return Skip(shownName, result.status, result.fault);
    out.root = BuildRoomFromMeshes(out.def, std::move(meshes), parent);
    return out;
}

} // namespace

std::string MapResourcePath(std::string_view mapName) {
    return "Maps/" + std::string(mapName);
}

LoadedRoom LoadRoom(std::string_view mapName, engine::Transform* parent) {
    const std::string path = MapResourcePath(mapName);
    const std::string file = engine::Resources::FindFile(path, {".json"});
    if (file.empty()) return Skip(path + ".json", MapStatus::Missing, "file not found in the resource folders");
    return LoadText(file, path + ".json", parent);
}

LoadedRoom LoadRoomFile(const std::string& filePath, engine::Transform* parent) {
    return LoadText(filePath, filePath, parent);
}

Object* BuildRoom(const MapDef& def, engine::Transform* parent) {
    std::vector<ObjectMesh> meshes;
    // Triangle limits do not apply on this path, and the material indices must already be valid,
    // as they are after a successful ParseMap.
    for (const ObjectDef& od : def.objects) meshes.push_back(BuildObjectMesh(od, def.materials));
    return BuildRoomFromMeshes(def, std::move(meshes), parent);
}

} // namespace maps
