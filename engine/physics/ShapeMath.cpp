/*
 * Stateless geometry behind the collider shapes, working on a capsule as an inner segment plus a
 * radius. ScaleCapsule turns local sizes into world ones, CapsuleSegment turns those into end
 * points, and the bounds, overlap and triangle functions take the segment from there. The two
 * Append functions add to the caller's lists, offsetting their indices by the vertices already
 * present, so several shapes can share one mesh. AddFacing settles the winding of each triangle
 * they emit.
 */
#include "engine/physics/ShapeMath.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::shape {

namespace {

// Appends triangle (i0, i1, i2), wound so that its front faces away from `inside`; a triangle
// without area (at a pole, or between the two equators of a sphere) is left out.
void AddFacing(std::vector<Vector3>& v, std::vector<int>& idx, int i0, int i1, int i2, const Vector3& inside) {
    const Vector3 n = Vector3::Cross(v[i1] - v[i0], v[i2] - v[i0]);
    // The length of n is twice the area, so this drops triangles of less than about 5e-7 square
    // units.
    if (n.sqrMagnitude() < 1e-12f) return;
    const Vector3 centroid = (v[i0] + v[i1] + v[i2]) / 3.0f;
    // Testing against an inner point instead of relying on the corner order keeps fronts outward
    // even when a matrix mirrors the shape. It holds for convex shapes only.
    if (Vector3::Dot(n, centroid - inside) < 0.0f) std::swap(i1, i2);
    idx.insert(idx.end(), {i0, i1, i2});
}

} // namespace

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // A sphere passes a == b; returning early avoids dividing by zero.
    if (len2 <= 1e-12f) return a;
    return a + ab * Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
}

void ScaleCapsule(const Vector3& scale, int axis, float height, float radius, float& h, float& r) {
    const float along = std::fabs(scale[axis]);
    const float across = std::max(std::fabs(scale[(axis + 1) % 3]), std::fabs(scale[(axis + 2) % 3]));
    // With scale (2, 3, -4), axis 1, height 2 and radius 0.5, across is 4 and along is 3, so r = 2
    // and h = max(6, 4) = 6.
    r = std::max(std::fabs(radius) * across, 1e-4f);
    h = std::max(std::fabs(height) * along, 2.0f * r);
}

void CapsuleSegment(const Vector3& center, const Vector3& dir, float h, float r, Vector3& a, Vector3& b) {
    // Not negative as long as h >= 2 r, which ScaleCapsule ensures; at h = 2 r both ends meet at
    // the centre.
    const float half = 0.5f * h - r;
    a = center - dir * half;
    b = center + dir * half;
}

Bounds CapsuleBounds(const Vector3& a, const Vector3& b, float r) {
    Bounds box((a + b) * 0.5f, Vector3::zero);
    box.Encapsulate(a);
    box.Encapsulate(b);
    box.Expand(2.0f * r);
    return box;
}

bool CapsuleOverlaps(const Vector3& a, const Vector3& b, float r, const Vector3& point, float radius) {
    const float reach = r + radius;
    // Comparing squares saves a root; shapes that merely touch do not count as overlapping.
    return (point - ClosestOnSegment(point, a, b)).sqrMagnitude() < reach * reach;
}

void AppendBox(const Matrix4x4& m, const Vector3& center, const Vector3& size, std::vector<Vector3>& vertices,
               std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    const Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the positive side of x, y and z: corner 5 is (+x, -y, +z).
        // kFaces relies on this numbering.
        const Vector3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        vertices.push_back(m.MultiplyPoint3x4(center + corner));
    }
    const Vector3 mid = m.MultiplyPoint3x4(center);
    // Faces as corner quads: -x, +x, -y, +y, -z, +z.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Each quad lists its corners in order round the face, so the cut from f[0] to f[2] gives two
    // triangles that do not overlap.
    for (const auto& f : kFaces) {
        AddFacing(vertices, indices, base + f[0], base + f[1], base + f[2], mid);
        AddFacing(vertices, indices, base + f[0], base + f[2], base + f[3], mid);
    }
}

void AppendCapsule(const Vector3& a, const Vector3& b, float radius, std::vector<Vector3>& vertices,
                   std::vector<int>& indices) {
    constexpr int kSegments = 12;
    constexpr int kCapRings = 4; // latitude steps per cap
    Vector3 axis = b - a;
    axis = axis.sqrMagnitude() > 1e-12f ? axis.normalized() : Vector3::up;
    // Crossing the axis with a nearly parallel vector would give almost zero length, so a steep
    // axis uses right instead of up.
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up : Vector3::right;
    const Vector3 u = Vector3::Cross(axis, helper).normalized();
    const Vector3 w = Vector3::Cross(axis, u);

    // Rings from the bottom pole round a to the top pole round b.
    const int base = static_cast<int>(vertices.size());
    int rings = 0;
    for (int cap = 0; cap < 2; ++cap) {
        const Vector3& c = cap == 0 ? a : b;
        for (int k = 0; k <= kCapRings; ++k) {
            // The first cap runs -90, -67.5, -45, -22.5, 0 degrees and the second 0 to 90: ten
            // rings of 12, 120 vertices. The quads between the two equators form the cylinder
            // wall.
            const float lat = (cap == 0 ? -90.0f + 90.0f * k / kCapRings : 90.0f * k / kCapRings) * Mathf::Deg2Rad;
            const float ringRadius = radius * std::cos(lat);
            const Vector3 ringCentre = c + axis * (radius * std::sin(lat));
            for (int s = 0; s < kSegments; ++s) {
                const float lon = 2.0f * Mathf::PI * s / kSegments;
                vertices.push_back(ringCentre + (u * std::cos(lon) + w * std::sin(lon)) * ringRadius);
            }
            ++rings;
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const int i0 = base + r * kSegments + s;
            // The modulo joins the last segment of a ring to its first.
            const int i1 = base + r * kSegments + (s + 1) % kSegments;
            const int i2 = base + (r + 1) * kSegments + (s + 1) % kSegments;
            const int i3 = base + (r + 1) * kSegments + s;
            const Vector3 quadMid = (vertices[i0] + vertices[i2]) * 0.5f;
            const Vector3 inside = ClosestOnSegment(quadMid, a, b);
            AddFacing(vertices, indices, i0, i1, i2, inside);
            AddFacing(vertices, indices, i0, i2, i3, inside);
        }
}

} // namespace engine::shape
