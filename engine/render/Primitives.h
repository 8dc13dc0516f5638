#pragma once
// Built-in meshes, sized as a 3D editor's primitives: cube of edge 1, sphere of diameter 1,
// capsule 2 tall and 1 across, cylinder 2 tall and 1 across, plane 10 × 10 facing +y, quad
// 1 × 1 facing -z (seen from a camera looking along +z). All centred on the origin, readable,
// uv 0..1 per face (sphere, capsule, cylinder: u around, v up).

#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class Object;

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Primitives {
public:
    // Shared mesh of that type (made once per process).
    static const std::shared_ptr<Mesh>& GetMesh(PrimitiveType type);
    // An object with a MeshFilter of that mesh and a MeshRenderer with a new lit material
    // (white "_BaseColor"); no collider (engine/app's CreatePrimitive adds one).
    static Object* CreateVisual(PrimitiveType type);
};

} // namespace engine
