/*
 * Builds a toy water gun out of coloured primitive shapes listed in a table. Create makes one gun
 * object under the hand, then one child for each table row with its own mesh and material. Since
 * the gun hangs from the hand's transform, it follows the arm's animation with no further code.
 */
#include "Assets/Characters/WaterGunModel.h"

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

using namespace engine;

namespace {

// One row of the table: the transform is relative to the gun, not to another part, so resizing one
// part leaves the rest as they are.
struct PartDef {
    const char* name;
    PrimitiveType type;
    Vector3 position, euler, scale;
    Color colour;
};

// Gun space: origin at the grip's top, +z along the barrel, +y up.
constexpr PartDef kParts[] = {
    {"Body", PrimitiveType::Cube, {0, 0.05f, 0.6f}, {0, 0, 0}, {0.52f, 0.62f, 1.5f}, {1.0f, 0.55f, 0.12f}},
    {"Tank", PrimitiveType::Sphere, {0, 0.62f, 0.42f}, {0, 0, 0}, {0.7f, 0.62f, 0.9f}, {0.30f, 0.80f, 1.0f}},
    {"Barrel", PrimitiveType::Cylinder, {0, 0.12f, 1.75f}, {90, 0, 0}, {0.26f, 0.5f, 0.26f}, {0.55f, 0.90f, 0.30f}},
    {"Nozzle", PrimitiveType::Sphere, {0, 0.12f, 2.28f}, {0, 0, 0}, {0.3f, 0.3f, 0.3f}, {0.95f, 0.25f, 0.25f}},
    {"Grip", PrimitiveType::Cube, {0, -0.42f, 0.05f}, {-12, 0, 0}, {0.38f, 0.9f, 0.5f}, {0.88f, 0.42f, 0.08f}},
    {"Trigger", PrimitiveType::Cube, {0, -0.22f, 0.42f}, {0, 0, 0}, {0.12f, 0.3f, 0.12f}, {1.0f, 0.85f, 0.2f}},
};

} // namespace

Object* WaterGunModel::Create(Transform* hand) {
    Object* gun = Object::Create(kObjectName, hand);
    Transform* t = gun->transform();
    // Places, turns and scales the whole gun in the hand; the parts inherit this, so the table can
    // stay in gun space.
    t->SetLocalPosition(kLocalPosition);
    t->SetLocalEulerAngles(kLocalEuler);
    t->SetLocalScale(kLocalScale);
    for (const PartDef& p : kParts) {
        Object* o = Object::Create(p.name, t);
        o->transform()->SetLocalPosition(p.position);
        o->transform()->SetLocalEulerAngles(p.euler);
        o->transform()->SetLocalScale(p.scale);
        o->AddComponent<MeshFilter>(Primitives::GetMesh(p.type));
        auto material = Material::CreateLit(p.colour, std::string("WaterGun") + p.name);
        material->SetFloat("_Smoothness", 0.7f);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    return gun;
}
