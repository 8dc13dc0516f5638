/*
 * Adds the collider that matches the shape to the visual object Primitives makes, so the result
 * can be both drawn and collided with.
 */
#include "engine/app/CreatePrimitive.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

Object* CreatePrimitive(PrimitiveType type) {
    Object* o = Primitives::CreateVisual(type);
    // There is no default case: a new PrimitiveType would come back without a collider.
    switch (type) {
    case PrimitiveType::Cube: o->AddComponent<BoxCollider>(); break;
    case PrimitiveType::Sphere: o->AddComponent<SphereCollider>(); break;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: o->AddComponent<CapsuleCollider>(); break;
    case PrimitiveType::Plane:
    case PrimitiveType::Quad: o->AddComponent<MeshCollider>()->SetSharedMesh(Primitives::GetMesh(type)); break;
    }
    return o;
}

} // namespace engine
