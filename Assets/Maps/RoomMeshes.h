#pragma once
// RoomMeshes: the triangle mesh of one map object, merged from its parts (boxes with
// optional rounded edges, tapered cylinders, spheres). One sub-mesh per material, in the
// order the parts first use them, so the object's first part decides its main material.
//
// Texture coordinates are in world units over the material's tile, so patterns keep their
// scale on every surface; they start from a face's corner, so no face centre reads (0, 0).
// Triangles face outward (Cross(b - a, c - a) points out) and the mesh stays readable for
// mesh colliders and colour sampling.

#include "MapDef.h"

#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace maps {

struct ObjectMesh {
    std::shared_ptr<engine::Mesh> mesh;
    // Material index (into MapDef::materials) of each sub-mesh.
    std::vector<int> materials;
};

ObjectMesh BuildObjectMesh(const ObjectDef& object, const std::vector<MaterialDef>& materials);

} // namespace maps
