#pragma once
// CreatePrimitive: a primitive object as a 3D editor makes it — mesh filter, mesh renderer with a
// new lit material (main colour "_BaseColor", white) and the matching collider: box for the cube,
// sphere, capsule for the capsule and the cylinder, mesh collider for the plane and the quad.
// The caller may destroy the collider. Lives here because it needs both render and physics.

#include "engine/render/Primitives.h"

namespace engine {

class Object;

Object* CreatePrimitive(PrimitiveType type);

} // namespace engine
