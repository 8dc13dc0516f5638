/*
 * Generates the built-in meshes in code and wraps them in drawable objects. Each shape function
 * fills a Builder with vertices and triangles, and the Builder settles the winding and moves its
 * arrays into a Mesh. Sphere, capsule and the cylinder's wall come from turning a profile around
 * the y axis; the other surfaces are laid out directly. GetMesh builds the whole set once and
 * shares it, and CreateVisual attaches one of those meshes to a new object with a material of its
 * own.
 */
#include "engine/render/Primitives.h"

#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

// p, n and uv run in parallel, one entry per vertex, and tri holds indices into them. Build moves
// the arrays out, so a Builder serves for one mesh.
struct Builder {
    std::vector<Vector3> p, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;

    int Add(const Vector3& pos, const Vector3& normal, const Vector2& t) {
        p.push_back(pos);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<int>(p.size()) - 1;
    }
    // Front faces wind clockwise seen from outside: the triangle is flipped when its face
    // normal disagrees with the vertex normals.
    void Tri(int a, int b, int c) {
        // Example from Quad, whose normals point to -z: corners (-0.5, -0.5), (0.5, -0.5), (0.5,
        // 0.5) give a face vector of (0, 0, 1), the dot product is -3, and b and c swap. Callers
        // may thus pass corners in either direction, but the vertex normals must be right.
        const Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
        if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d) {
        // Splits along the a-c diagonal, so the four corners must be given in order around the
        // edge.
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Build(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(p));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(tri), 0);
        return m;
    }
};

// Each face gets four vertices of its own, 24 in all, because corners shared between faces would
// need one normal for three directions.
std::shared_ptr<Mesh> Cube() {
    Builder b;
    const std::array<Vector3, 6> normals{Vector3::right, Vector3::left, Vector3::up,
                                         Vector3::down,  Vector3::forward, Vector3::back};
    for (const Vector3& nrm : normals) {
        // Two axes across the face, seen from outside: u to the right, v up.
        Vector3 v = std::fabs(nrm.y) > 0.5f ? Vector3::forward : Vector3::up;
        // v must not be parallel to the normal, or the cross product below is zero. Back for the
        // bottom and forward for the top make u point to +x on both.
        if (nrm.y < -0.5f) v = Vector3::back;
        const Vector3 u = Vector3::Cross(nrm, v); // right as seen from outside (up × view direction)
        const Vector3 c = nrm * 0.5f;
        const int i0 = b.Add(c - u * 0.5f - v * 0.5f, nrm, {0, 0});
        const int i1 = b.Add(c + u * 0.5f - v * 0.5f, nrm, {1, 0});
        const int i2 = b.Add(c + u * 0.5f + v * 0.5f, nrm, {1, 1});
        const int i3 = b.Add(c - u * 0.5f + v * 0.5f, nrm, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Build("Cube");
}

// A surface of revolution about y from a profile of (radius, height, normal in the r/y plane).
struct ProfilePoint {
    // nr and ny are the radial and vertical parts of the normal; v is the texture coordinate
    // shared by the whole ring.
    float r, y, nr, ny, v;
};

void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    // Indices start from what the builder already holds, so a surface can be appended to earlier
    // geometry.
    const int first = static_cast<int>(b.p.size());
    for (const ProfilePoint& q : profile)
        for (int s = 0; s <= segments; ++s) {
            // s runs up to `segments` inclusive, so the last vertex repeats the first position
            // with u = 1. Without it the closing strip would run the texture backwards to u = 0.
            const float a = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
            // Positive angle turns +z toward +x, so u grows clockwise seen from above.
            const float sx = std::sin(a), cz = std::cos(a);
            b.Add({q.r * sx, q.y, q.r * cz}, Vector3(q.nr * sx, q.ny, q.nr * cz).normalized(),
                  {static_cast<float>(s) / static_cast<float>(segments), q.v});
        }
    const int row = segments + 1;
    for (size_t k = 0; k + 1 < profile.size(); ++k)
        for (int s = 0; s < segments; ++s) {
            // a lies on ring k and c straight across from it on ring k + 1. With 24 segments a row
            // is 25 vertices, so k = 2, s = 3 gives a = first + 53 and c = first + 78.
            const int a = first + static_cast<int>(k) * row + s;
            const int c = a + row;
            // Rings of radius 0 (the poles) give degenerate triangles; skip those.
            if (profile[k].r > 1e-6f) b.Tri(a, a + 1, c + 1);
            if (profile[k + 1].r > 1e-6f) b.Tri(a, c + 1, c);
        }
}

// Samples a circle of radius 0.5 centred at height centreY, giving steps + 1 points; steps must be
// at least 1. For the sphere, i = 8 of 16 is angle 0: radius 0.5, y 0, v 0.5.
std::vector<ProfilePoint> Arc(float centreY, float fromDeg, float toDeg, int steps, float v0, float v1) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float a = (fromDeg + (toDeg - fromDeg) * t) * Mathf::Deg2Rad;
        out.push_back({0.5f * std::cos(a), centreY + 0.5f * std::sin(a), std::cos(a), std::sin(a), v0 + (v1 - v0) * t});
    }
    return out;
}

std::shared_ptr<Mesh> Sphere() {
    Builder b;
    Revolve(b, Arc(0.0f, -90.0f, 90.0f, 16, 0.0f, 1.0f), 24);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Capsule() {
    Builder b;
    // The lower arc ends at y = -0.5 and the upper begins at y = 0.5, both with radius 0.5, so
    // Revolve joins them into the straight wall. That wall takes v from 0.25 to 0.75.
    std::vector<ProfilePoint> profile = Arc(-0.5f, -90.0f, 0.0f, 8, 0.0f, 0.25f);
    for (const ProfilePoint& q : Arc(0.5f, 0.0f, 90.0f, 8, 0.75f, 1.0f)) profile.push_back(q);
    Revolve(b, profile, 24);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> Cylinder() {
    Builder b;
    Revolve(b, {{0.5f, -1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f, 1.0f}}, 24);
    for (float side : {-1.0f, 1.0f}) {
        // The caps need their own rim vertices: the wall's normals point outward, these up or
        // down.
        const Vector3 nrm{0.0f, side, 0.0f};
        const int centre = b.Add({0.0f, side, 0.0f}, nrm, {0.5f, 0.5f});
        const int first = static_cast<int>(b.p.size());
        for (int s = 0; s <= 24; ++s) {
            const float a = Mathf::PI * 2.0f * static_cast<float>(s) / 24.0f;
            // Maps the disc into the unit square: at s = 6, a quarter turn, the uv is (1, 0.5).
            b.Add({0.5f * std::sin(a), side, 0.5f * std::cos(a)}, nrm, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        // Both caps use the same fan order; Tri flips the one whose winding disagrees with its
        // normal.
        for (int s = 0; s < 24; ++s) b.Tri(centre, first + s, first + s + 1);
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Plane() {
    Builder b;
    constexpr int kCells = 10;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float u = static_cast<float>(x) / kCells, v = static_cast<float>(z) / kCells;
            // Spans -5 to 5 on each axis: u = 0.3 gives x = -2.
            b.Add({(u - 0.5f) * 10.0f, 0.0f, (v - 0.5f) * 10.0f}, Vector3::up, {u, v});
        }
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int a = z * (kCells + 1) + x;
            // Rows are 11 vertices apart, so cell a = 0 uses corners 0, 1, 12 and 11.
            b.Quad(a, a + 1, a + kCells + 2, a + kCells + 1);
        }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Quad() {
    Builder b;
    const int i0 = b.Add({-0.5f, -0.5f, 0.0f}, Vector3::back, {0, 0});
    const int i1 = b.Add({0.5f, -0.5f, 0.0f}, Vector3::back, {1, 0});
    const int i2 = b.Add({0.5f, 0.5f, 0.0f}, Vector3::back, {1, 1});
    const int i3 = b.Add({-0.5f, 0.5f, 0.0f}, Vector3::back, {0, 1});
    b.Quad(i0, i1, i2, i3);
    return b.Build("Quad");
}

const char* NameOf(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
    }
    return "Primitive";
}

} // namespace

const std::shared_ptr<Mesh>& Primitives::GetMesh(PrimitiveType type) {
    // The order must match PrimitiveType, since the enum value is the index. The first call builds
    // all six, and callers share them, so an edit through one pointer shows wherever that mesh is
    // used.
    static const std::array<std::shared_ptr<Mesh>, 6> meshes{Sphere(), Capsule(), Cylinder(), Cube(), Plane(), Quad()};
    return meshes[static_cast<size_t>(type)];
}

Object* Primitives::CreateVisual(PrimitiveType type) {
    Object* o = Object::Create(NameOf(type));
    o->AddComponent<MeshFilter>(GetMesh(type));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::CreateLit(Color::white, "Default-Material"));
    return o;
}

} // namespace engine
