#include "RoomMeshes.h"

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace maps {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Steps of each rounded edge on either face that meets it (two faces: a quarter circle).
constexpr int kRoundSteps = 2;

class Builder {
public:
    // Starts a part: its placement in the object, its sub-mesh and its texture scale.
    void Begin(const PartDef& part, int subMesh, float tile) {
        rotation_ = Quaternion::Euler(part.euler);
        offset_ = part.position;
        sub_ = subMesh;
        uvScale_ = 1.0f / tile;
        if (static_cast<int>(tris_.size()) <= sub_) tris_.resize(static_cast<size_t>(sub_) + 1);
    }

    // A vertex in part space; uv in world units (scaled by the tile here).
    int Vertex(const Vector3& p, const Vector3& n, float u, float v) {
        vertices_.push_back(rotation_ * p + offset_);
        normals_.push_back((rotation_ * n).normalized());
        uvs_.emplace_back(u * uvScale_, v * uvScale_);
        return static_cast<int>(vertices_.size()) - 1;
    }

    // Keeps the triangle facing the way its vertex normals point; drops slivers.
    void Triangle(int a, int b, int c) {
        const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        if (face.sqrMagnitude() < 1e-12f) return;
        const Vector3 n = normals_[a] + normals_[b] + normals_[c];
        auto& list = tris_[static_cast<size_t>(sub_)];
        if (Vector3::Dot(face, n) >= 0.0f)
            list.insert(list.end(), {a, b, c});
        else
            list.insert(list.end(), {a, c, b});
    }

    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    void Fill(engine::Mesh& mesh) {
        mesh.SetVertices(std::move(vertices_));
        mesh.SetNormals(std::move(normals_));
        mesh.SetUVs(std::move(uvs_));
        mesh.SetSubMeshCount(static_cast<int>(tris_.size()));
        for (size_t i = 0; i < tris_.size(); ++i) mesh.SetTriangles(std::move(tris_[i]), static_cast<int>(i));
    }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::vector<int>> tris_;
    Quaternion rotation_;
    Vector3 offset_;
    int sub_ = 0;
    float uvScale_ = 1.0f;
};

// Grid lines across one face of a box of half-size h whose edges are rounded by r: the flat
// middle plus the band that the rounding bends over the edge.
std::vector<float> FaceLines(float h, float r) {
    if (r <= 0.0f) return {-h, h};
    const float inner = h - r;
    std::vector<float> up;
    for (int i = 1; i <= kRoundSteps; ++i)
        up.push_back(inner + r * std::tan(0.25f * kPi * static_cast<float>(i) / kRoundSteps));
    std::vector<float> lines;
    for (auto it = up.rbegin(); it != up.rend(); ++it) lines.push_back(-*it);
    lines.push_back(-inner);
    if (inner > 1e-4f) lines.push_back(inner);
    lines.insert(lines.end(), up.begin(), up.end());
    return lines;
}

// Box of edge lengths `size`; side faces map u along the horizontal and v up, so wallpaper
// stripes stand upright on every wall.
void Box(Builder& b, const Vector3& size, float round) {
    const Vector3 h = size * 0.5f;
    const Vector3 inner{h.x - round, h.y - round, h.z - round};
    for (int axis = 0; axis < 3; ++axis) {
        // Face axes (u, v): x faces run along z, top and bottom along x then z, z faces along x.
        const int ua = axis == 0 ? 2 : 0;
        const int va = axis == 1 ? 2 : 1;
        const std::vector<float> us = FaceLines(h[ua], round);
        const std::vector<float> vs = FaceLines(h[va], round);
        for (float sign : {-1.0f, 1.0f}) {
            std::vector<int> idx;
            for (float v : vs)
                for (float u : us) {
                    Vector3 p;
                    p[axis] = sign * h[axis];
                    p[ua] = u;
                    p[va] = v;
                    Vector3 n;
                    n[axis] = sign;
                    Vector3 pos = p;
                    if (round > 0.0f) {
                        Vector3 q;
                        for (int k = 0; k < 3; ++k) q[k] = std::clamp(p[k], -inner[k], inner[k]);
                        n = (p - q).normalized();
                        pos = q + n * round;
                    }
                    idx.push_back(b.Vertex(pos, n, sign * u + h[ua], v + h[va]));
                }
            const int w = static_cast<int>(us.size());
            for (int j = 0; j + 1 < static_cast<int>(vs.size()); ++j)
                for (int i = 0; i + 1 < w; ++i)
                    b.Quad(idx[j * w + i], idx[j * w + i + 1], idx[(j + 1) * w + i + 1], idx[(j + 1) * w + i]);
        }
    }
}

// Upright cylinder filling the box `size`; the top radius is the bottom one times `taper`.
void Cylinder(Builder& b, const Vector3& size, float taper, int segments) {
    const float hy = size.y * 0.5f;
    const float rx = size.x * 0.5f, rz = size.z * 0.5f;
    const float rMean = 0.5f * (rx + rz);
    const float circumference = 2.0f * kPi * rMean;
    const float slope = rMean * (1.0f - taper) / size.y; // outward lean of the side normal
    std::vector<int> bottom, top;
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        const Vector3 n = Vector3{c, slope, s}.normalized();
        const float u = circumference * static_cast<float>(i) / static_cast<float>(segments);
        bottom.push_back(b.Vertex({rx * c, -hy, rz * s}, n, u, 0.0f));
        top.push_back(b.Vertex({rx * taper * c, hy, rz * taper * s}, n, u, size.y));
    }
    for (int i = 0; i < segments; ++i) b.Quad(bottom[i], bottom[i + 1], top[i + 1], top[i]);
    for (float sign : {-1.0f, 1.0f}) {
        const float r = sign > 0.0f ? taper : 1.0f;
        if (r <= 1e-3f) continue;
        const Vector3 n{0.0f, sign, 0.0f};
        const int centre = b.Vertex({0.0f, sign * hy, 0.0f}, n, rx, rz);
        std::vector<int> ring;
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const Vector3 p{rx * r * std::cos(a), sign * hy, rz * r * std::sin(a)};
            ring.push_back(b.Vertex(p, n, p.x + rx, p.z + rz));
        }
        for (int i = 0; i < segments; ++i) b.Triangle(centre, ring[i], ring[i + 1]);
    }
}

// Ellipsoid filling the box `size`.
void Sphere(Builder& b, const Vector3& size, int segments) {
    const Vector3 r = size * 0.5f;
    const int rings = std::max(4, segments / 2);
    const float around = 2.0f * kPi * 0.5f * (r.x + r.z);
    std::vector<int> idx;
    for (int j = 0; j <= rings; ++j) {
        const float phi = kPi * static_cast<float>(j) / static_cast<float>(rings);
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const Vector3 p{r.x * std::sin(phi) * std::cos(a), r.y * std::cos(phi), r.z * std::sin(phi) * std::sin(a)};
            const Vector3 n = Vector3{p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)}.normalized();
            idx.push_back(b.Vertex(p, n, around * static_cast<float>(i) / static_cast<float>(segments),
                                   kPi * r.y * (1.0f - static_cast<float>(j) / static_cast<float>(rings))));
        }
    }
    const int w = segments + 1;
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i)
            b.Quad(idx[j * w + i], idx[j * w + i + 1], idx[(j + 1) * w + i + 1], idx[(j + 1) * w + i]);
}

} // namespace

ObjectMesh BuildObjectMesh(const ObjectDef& object, const std::vector<MaterialDef>& materials) {
    ObjectMesh out;
    Builder b;
    for (const PartDef& part : object.parts) {
        auto it = std::find(out.materials.begin(), out.materials.end(), part.material);
        const int sub = static_cast<int>(it - out.materials.begin());
        if (it == out.materials.end()) out.materials.push_back(part.material);
        const bool known = part.material >= 0 && part.material < static_cast<int>(materials.size());
        b.Begin(part, sub, known ? materials[static_cast<size_t>(part.material)].tile : 10.0f);
        switch (part.shape) {
        case Shape::Box: Box(b, part.size, part.round); break;
        case Shape::Cylinder: Cylinder(b, part.size, part.taper, part.segments); break;
        case Shape::Sphere: Sphere(b, part.size, part.segments); break;
        }
    }
    out.mesh = std::make_shared<engine::Mesh>(object.name);
    b.Fill(*out.mesh);
    return out;
}

} // namespace maps
