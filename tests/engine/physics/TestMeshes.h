#pragma once
// Mesh data for collider tests, built without the renderer: a plane of 10 × 10 cells, 10 across,
// facing +y, and a cube of edge 1, both centred on the origin with outward front faces.

#include "engine/geometry/MeshData.h"
#include "engine/math/Vector3.h"

#include <array>
#include <memory>
#include <vector>

namespace testmeshes {

using engine::MeshData;
using engine::Vector3;

// Appends quad a b c d, wound so that Cross(b - a, c - a) points along `out`.
inline void AddQuad(std::vector<int>& tris, const std::vector<Vector3>& p, int a, int b, int c, int d,
                    const Vector3& out) {
    if (Vector3::Dot(Vector3::Cross(p[b] - p[a], p[c] - p[a]), out) < 0.0f) std::swap(b, d);
    tris.insert(tris.end(), {a, b, c, a, c, d});
}

inline std::shared_ptr<MeshData> Plane() {
    constexpr int kCells = 10;
    std::vector<Vector3> p;
    std::vector<int> tris;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) p.push_back({x - kCells * 0.5f, 0.0f, z - kCells * 0.5f});
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int a = z * (kCells + 1) + x;
            AddQuad(tris, p, a, a + 1, a + kCells + 2, a + kCells + 1, Vector3::up);
        }
    auto m = std::make_shared<MeshData>("Plane");
    m->SetVertices(std::move(p));
    m->SetTriangles(std::move(tris));
    return m;
}

inline std::shared_ptr<MeshData> Cube() {
    std::vector<Vector3> p;
    for (int i = 0; i < 8; ++i) p.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    std::vector<int> tris;
    AddQuad(tris, p, 1, 3, 7, 5, Vector3::right);
    AddQuad(tris, p, 0, 4, 6, 2, Vector3::left);
    AddQuad(tris, p, 2, 6, 7, 3, Vector3::up);
    AddQuad(tris, p, 0, 1, 5, 4, Vector3::down);
    AddQuad(tris, p, 4, 5, 7, 6, Vector3::forward);
    AddQuad(tris, p, 0, 2, 3, 1, Vector3::back);
    auto m = std::make_shared<MeshData>("Cube");
    m->SetVertices(std::move(p));
    m->SetTriangles(std::move(tris));
    return m;
}

} // namespace testmeshes
