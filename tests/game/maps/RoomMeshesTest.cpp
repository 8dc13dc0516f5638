/*
 * Builds meshes from hand-made object definitions and checks their geometry, texture coordinates
 * and submeshes. Materials and OnePart supply the inputs, BuildObjectMesh turns them into an
 * ObjectMesh, and the tests measure its vertices and triangles directly. The last test goes a step
 * further and gives the mesh to a collider, to find out whether rays from outside hit it.
 */
#include "Assets/Maps/RoomMeshes.h"

#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Vector3;
using maps::ObjectDef;
using maps::PartDef;
using maps::Shape;

// A part refers to a material by its index in this list: a is 0, b is 1. Only a sets a tile size,
// which the texture coordinate test relies on.
std::vector<maps::MaterialDef> Materials() {
    maps::MaterialDef a;
    a.name = "a";
    a.tile = 10.0f;
    maps::MaterialDef b;
    b.name = "b";
    return {a, b};
}

// The part sits away from the origin so that a builder ignoring its position would be caught. A
// part 4 high spans y = 0 to 4.
ObjectDef OnePart(Shape shape, const Vector3& size, float round = 0.0f, float taper = 1.0f) {
    ObjectDef o;
    o.name = "Thing";
    PartDef p;
    p.shape = shape;
    p.position = Vector3{1, 2, -1};
    p.size = size;
    p.round = round;
    p.taper = taper;
    o.parts.push_back(p);
    return o;
}

struct ShapeCase {
    const char* label;
    Shape shape;
    float round;
    float taper;
};

class PartMesh : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PartMesh, FillsItsBoxAndFacesOutward) {
    const auto& c = GetParam();
    // Three different edges, so that swapped axes show up in the bounds.
    const Vector3 size{6, 4, 8};
    const maps::ObjectMesh m = maps::BuildObjectMesh(OnePart(c.shape, size, c.round, c.taper), Materials());
    ASSERT_TRUE(m.mesh);
    EXPECT_TRUE(m.mesh->isReadable());
    const engine::Bounds& b = m.mesh->bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-3f);
    EXPECT_NEAR(b.center.z, -1.0f, 1e-3f);
    EXPECT_NEAR(b.size().x, size.x, 0.05f);
    EXPECT_NEAR(b.size().y, size.y, 0.05f);
    EXPECT_NEAR(b.size().z, size.z, 0.05f);
    ASSERT_EQ(m.mesh->normals().size(), m.mesh->vertices().size());
    ASSERT_EQ(m.mesh->uv().size(), m.mesh->vertices().size());
    // Convex shapes: every front face (Cross(b - a, c - a)) points away from the centre.
    const auto& v = m.mesh->vertices();
    const std::vector<int> tris = m.mesh->triangles();
    ASSERT_GT(tris.size(), 0u);
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vector3 a = v[tris[i]], p = v[tris[i + 1]], q = v[tris[i + 2]];
        const Vector3 face = Vector3::Cross(p - a, q - a);
        const Vector3 centroid = (a + p + q) / 3.0f;
        // A triangle with no area has a zero cross product and fails here as well, since the
        // result must be strictly positive.
        EXPECT_GT(Vector3::Dot(face, centroid - b.center), 0.0f) << "triangle " << i / 3;
    }
}

// A rounding of 2 is half the shortest edge, 4, so the fullyRoundedBox row leaves no flat side
// along that axis.
INSTANTIATE_TEST_SUITE_P(Table, PartMesh,
                         ::testing::Values(ShapeCase{"box", Shape::Box, 0.0f, 1.0f},
                                           ShapeCase{"roundedBox", Shape::Box, 1.5f, 1.0f},
                                           ShapeCase{"fullyRoundedBox", Shape::Box, 2.0f, 1.0f},
                                           ShapeCase{"cylinder", Shape::Cylinder, 0.0f, 1.0f},
                                           ShapeCase{"sphere", Shape::Sphere, 0.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

// The cylinder's top is at y = 4, so the 3.9 threshold picks out its upper rim. A radius of 3 with
// a taper of 0.5 leaves 1.5 there, measured from the centre at x = 1, while the base keeps the
// full width of 6.
TEST(ObjectMesh, TaperedCylinderNarrowsAtTheTop) {
    const maps::ObjectMesh m = maps::BuildObjectMesh(OnePart(Shape::Cylinder, {6, 4, 6}, 0.0f, 0.5f), Materials());
    float topWidth = 0.0f;
    for (const Vector3& p : m.mesh->vertices())
        if (p.y > 3.9f) topWidth = std::max(topWidth, p.x - 1.0f);
    EXPECT_NEAR(topWidth, 1.5f, 1e-3f);
    EXPECT_NEAR(m.mesh->bounds().size().x, 6.0f, 1e-3f);
}

TEST(ObjectMesh, UvsCountWorldUnitsOverTheMaterialTile) {
    const maps::ObjectMesh m = maps::BuildObjectMesh(OnePart(Shape::Box, {20, 5, 30}), Materials());
    float lo = 1e9f, hi = -1e9f;
    for (const auto& uv : m.mesh->uv()) {
        lo = std::min(lo, uv.x);
        hi = std::max(hi, uv.x);
    }
    EXPECT_NEAR(hi - lo, 3.0f, 1e-3f); // the 30-unit side over a 10-unit tile
}

TEST(ObjectMesh, OneSubMeshPerMaterialInFirstUseOrder) {
    ObjectDef o = OnePart(Shape::Box, {2, 2, 2});
    PartDef second = o.parts[0];
    second.material = 1;
    // The braces copy the parts before the vector is replaced, so o.parts[0] still means the
    // original. Material 1 comes first and is therefore submesh 0, with one box; material 0
    // becomes submesh 1, with two boxes and twice the indices.
    o.parts = {second, o.parts[0], o.parts[0]};
    const maps::ObjectMesh m = maps::BuildObjectMesh(o, Materials());
    EXPECT_EQ(m.materials, (std::vector<int>{1, 0}));
    EXPECT_EQ(m.mesh->subMeshCount(), 2);
    EXPECT_EQ(m.mesh->GetTriangles(1).size(), 2 * m.mesh->GetTriangles(0).size());
}

// Mesh colliders are hit on front faces only: a rounded box must be hit from every side.
TEST(ObjectMesh, MeshColliderIsHitFromEverySide) {
    engine::testkit::Harness h;
    const maps::ObjectMesh m = maps::BuildObjectMesh(OnePart(Shape::Box, {6, 4, 8}, 1.0f), Materials());
    engine::Object* o = engine::Object::Create("Thing");
    o->AddComponent<engine::MeshCollider>(m.mesh);
    const Vector3 centre{1, 2, -1};
    for (const Vector3& dir : {Vector3::up, Vector3::down, Vector3::left, Vector3::right, Vector3::forward,
                               Vector3::back, Vector3{1, 1, 1}.normalized()}) {
        engine::RaycastHit hit;
        // The ray starts 20 units out and points back through the centre.
        ASSERT_TRUE(engine::Physics::Raycast(centre + dir * 20.0f, dir * -1.0f, hit, 40.0f)) << dir.x << dir.y << dir.z;
        EXPECT_GT(Vector3::Dot(hit.normal, dir), 0.5f);
        // RoomTest's ColourAt takes (0, 0) to mean that a hit has no texture coordinate, so real
        // hits must not report it.
        EXPECT_FALSE(hit.textureCoord.x == 0.0f && hit.textureCoord.y == 0.0f);
    }
}

} // namespace
