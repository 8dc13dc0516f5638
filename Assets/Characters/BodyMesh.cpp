#include "Assets/Characters/BodyMesh.h"

#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using engine::Color;
using engine::Mathf;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kHalfPi = Mathf::PI * 0.5f;

struct Frame {
    Vector3 axis, e1, e2;
    float length;
};

Frame FrameOf(const BodyPartDef& p) {
    Frame f;
    const Vector3 d = p.b - p.a;
    f.length = d.magnitude();
    f.axis = f.length > 1e-4f ? d / f.length : p.axisHint.normalized();
    f.e1 = Vector3::ProjectOnPlane(p.side, f.axis).normalized();
    if (f.e1.sqrMagnitude() < 0.5f) f.e1 = Vector3::ProjectOnPlane(Vector3::right, f.axis).normalized();
    if (f.e1.sqrMagnitude() < 0.5f) f.e1 = Vector3::ProjectOnPlane(Vector3::forward, f.axis).normalized();
    f.e2 = Vector3::Cross(f.axis, f.e1);
    return f;
}

// Profile lengths of the two rounded ends and the middle, for spacing the rings evenly.
void ProfileSpans(const BodyPartDef& p, float length, float& capA, float& mid, float& capB) {
    capA = p.radiusA * kHalfPi * (1 + p.capA) * 0.5f;
    capB = p.radiusB * kHalfPi * (1 + p.capB) * 0.5f;
    mid = length;
}

// Distance along the axis and radius at profile parameter v (0 = pole at a, 1 = pole at b).
void Profile(const BodyPartDef& p, float length, float v, float& along, float& radius) {
    float sA, sMid, sB;
    ProfileSpans(p, length, sA, sMid, sB);
    const float total = sA + sMid + sB;
    const float s = Mathf::Clamp01(v) * total;
    if (s < sA) {
        const float alpha = (s / sA) * kHalfPi; // from the pole
        along = -p.radiusA * p.capA * std::cos(alpha);
        radius = p.radiusA * std::sin(alpha);
    } else if (s <= sA + sMid && sMid > 0) {
        const float f = (s - sA) / sMid;
        along = f * length;
        radius = Mathf::LerpUnclamped(p.radiusA, p.radiusB, f) * (1 + p.bulge * std::sin(Mathf::PI * f));
    } else {
        const float alpha = sB > 0 ? Mathf::Clamp01((s - sA - sMid) / sB) * kHalfPi : kHalfPi; // from the rim
        along = length + p.radiusB * p.capB * std::sin(alpha);
        radius = p.radiusB * std::cos(alpha);
    }
}

Vector3 Position(const BodyPartDef& p, const Frame& f, float v, float phi, float* alongOut = nullptr) {
    float along, radius;
    Profile(p, f.length, v, along, radius);
    if (alongOut) *alongOut = along;
    return p.a + f.axis * along +
           (f.e1 * (std::cos(phi) * p.squash.x) + f.e2 * (std::sin(phi) * p.squash.y)) * radius;
}

// Bone weights at a distance along the axis: the two stations around it, smooth-stepped.
engine::BoneWeight WeightAt(const std::vector<WeightStation>& stations, float along) {
    engine::BoneWeight w;
    if (stations.empty()) return w;
    if (along <= stations.front().at || stations.size() == 1) {
        w.boneIndex[0] = stations.front().bone;
        return w;
    }
    if (along >= stations.back().at) {
        w.boneIndex[0] = stations.back().bone;
        return w;
    }
    for (size_t i = 0; i + 1 < stations.size(); ++i) {
        const WeightStation& lo = stations[i];
        const WeightStation& hi = stations[i + 1];
        if (along > hi.at) continue;
        const float t = Mathf::SmoothStep(0, 1, (along - lo.at) / std::max(hi.at - lo.at, 1e-4f));
        if (lo.bone == hi.bone) {
            w.boneIndex[0] = lo.bone;
            return w;
        }
        w.boneIndex = {lo.bone, hi.bone, 0, 0};
        w.weight = {1 - t, t, 0, 0};
        return w;
    }
    return w;
}

// Lays the rectangles on shelves at scale k; false when they do not fit in the unit square.
bool Shelve(const std::vector<Vector2>& sizes, const std::vector<size_t>& order, float k, float gutter,
            std::vector<Rect>& out) {
    out.assign(sizes.size(), Rect());
    float x = gutter, y = gutter, shelf = 0;
    for (size_t i : order) {
        const float w = sizes[i].x * k, h = sizes[i].y * k;
        if (x + w + gutter > 1.0f) {
            x = gutter;
            y += shelf + gutter;
            shelf = 0;
        }
        if (x + w + gutter > 1.0f || y + h + gutter > 1.0f) return false;
        out[i] = Rect(x, y, w, h);
        x += w + gutter;
        shelf = std::max(shelf, h);
    }
    return true;
}

} // namespace

std::vector<Rect> BodyMesh::PackIslands(const std::vector<Vector2>& sizes, float gutter) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].y > sizes[b].y; });
    std::vector<Rect> rects;
    float lo = 0, hi = 1;
    // Grow an upper bound, then bisect the largest scale that still fits.
    while (Shelve(sizes, order, hi, gutter, rects) && hi < 1e6f) {
        lo = hi;
        hi *= 2;
    }
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (Shelve(sizes, order, mid, gutter, rects)) lo = mid;
        else hi = mid;
    }
    if (lo <= 0 || !Shelve(sizes, order, lo, gutter, rects)) return {};
    return rects;
}

SurfacePoint BodyMesh::Evaluate(const BodyPartDef& part, float v, float phi) {
    const Frame f = FrameOf(part);
    SurfacePoint sp;
    sp.u = phi / (2 * Mathf::PI);
    sp.v = v;
    sp.position = Position(part, f, v, phi, &sp.along);
    if (v <= 0.0f) {
        sp.normal = -f.axis;
    } else if (v >= 1.0f) {
        sp.normal = f.axis;
    } else {
        // From the surface's own tangents, so the seam and the parts' joins shade alike.
        const float e = 1e-3f;
        const Vector3 du = Position(part, f, v, phi + e) - Position(part, f, v, phi - e);
        const Vector3 dv = Position(part, f, std::min(v + e, 1.0f), phi) - Position(part, f, std::max(v - e, 0.0f), phi);
        Vector3 n = Vector3::Cross(du, dv).normalized();
        const Vector3 centre = part.a + f.axis * sp.along;
        if (Vector3::Dot(n, sp.position - centre) < 0) n = -n;
        if (n.sqrMagnitude() < 0.5f) n = (sp.position - centre).normalized();
        sp.normal = n;
    }
    return sp;
}

BodyMeshData BodyMesh::Build(const std::string& name, const std::vector<BodyPartDef>& parts,
                             const RigProportions& rig, int textureSize) {
    BodyMeshData out;
    textureSize = std::max(textureSize, 16);

    // Atlas: one rectangle per part, sized by the part's girth and profile length.
    std::vector<Vector2> sizes;
    for (const auto& p : parts) {
        const Frame f = FrameOf(p);
        float sA, sMid, sB;
        ProfileSpans(p, f.length, sA, sMid, sB);
        const float girth = Mathf::PI * (p.radiusA + p.radiusB) * (p.squash.x + p.squash.y) * 0.5f * (1 + p.bulge * 0.5f);
        const float k = std::sqrt(std::max(p.texelDensity, 0.01f));
        sizes.push_back({girth * k, (sA + sMid + sB) * k});
    }
    out.islands = PackIslands(sizes, kGutterTexels / 512.0f);
    if (out.islands.size() != parts.size()) out.islands.assign(parts.size(), Rect(0, 0, 0, 0));

    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<engine::BoneWeight> weights;
    std::vector<int> triangles;

    for (size_t pi = 0; pi < parts.size(); ++pi) {
        const BodyPartDef& p = parts[pi];
        const Rect& island = out.islands[pi];
        const int seg = std::max(p.segments, 3);
        const int rings = std::max(p.rings, 2);
        auto emit = [&](float v, float u) {
            const SurfacePoint sp = Evaluate(p, v, u * 2 * Mathf::PI);
            positions.push_back(sp.position);
            normals.push_back(sp.normal);
            uvs.push_back({island.x + u * island.width, island.y + v * island.height});
            weights.push_back(WeightAt(p.weights, sp.along));
            return static_cast<int>(positions.size() - 1);
        };
        auto triangle = [&](int a, int b, int c) {
            // Clockwise seen from outside: (b - a) x (c - a) points out.
            const Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
            const Vector3 outward = normals[a] + normals[b] + normals[c];
            if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
            triangles.insert(triangles.end(), {a, b, c});
        };

        // Rows 1..rings-1 are full rings (seam vertex doubled); the poles get one vertex per segment.
        std::vector<std::vector<int>> rows(rings + 1);
        for (int j = 0; j <= rings; ++j) {
            const float v = static_cast<float>(j) / rings;
            if (j == 0 || j == rings) {
                for (int i = 0; i < seg; ++i) rows[j].push_back(emit(v, (i + 0.5f) / seg));
            } else {
                for (int i = 0; i <= seg; ++i) rows[j].push_back(emit(v, static_cast<float>(i) / seg));
            }
        }
        for (int j = 0; j < rings; ++j)
            for (int i = 0; i < seg; ++i) {
                if (j == 0) {
                    triangle(rows[0][i], rows[1][i], rows[1][i + 1]);
                } else if (j == rings - 1) {
                    triangle(rows[j][i], rows[j][i + 1], rows[rings][i]);
                } else {
                    triangle(rows[j][i], rows[j + 1][i], rows[j + 1][i + 1]);
                    triangle(rows[j][i], rows[j + 1][i + 1], rows[j][i + 1]);
                }
            }
    }

    std::vector<engine::Matrix4x4> bindPoses;
    for (int b = 0; b < HumanoidRig::kBoneCount; ++b)
        bindPoses.push_back(engine::Matrix4x4::Translate(-HumanoidRig::RestPosition(static_cast<HumanoidRig::Bone>(b), rig)));

    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(std::move(uvs));
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindPoses(std::move(bindPoses));
    mesh->SetTriangles(std::move(triangles), 0);
    out.mesh = mesh;

    // Texture: every texel of a rectangle (and its gutter, clamped to the edge) shows its point.
    auto tex = std::make_shared<engine::Texture2D>(textureSize, textureSize, engine::TextureFormat::RGBA32, true);
    tex->wrapMode = engine::TextureWrapMode::Clamp;
    std::vector<engine::Color32> pixels(static_cast<size_t>(textureSize) * textureSize, engine::Color32(255, 255, 255, 255));
    const float gutterUv = kGutterTexels / 512.0f;
    for (size_t pi = 0; pi < parts.size(); ++pi) {
        const BodyPartDef& p = parts[pi];
        const Rect& r = out.islands[pi];
        if (!p.paint || r.width <= 0) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor((r.x - gutterUv * 0.5f) * textureSize)));
        const int y0 = std::max(0, static_cast<int>(std::floor((r.y - gutterUv * 0.5f) * textureSize)));
        const int x1 = std::min(textureSize - 1, static_cast<int>(std::ceil((r.xMax() + gutterUv * 0.5f) * textureSize)));
        const int y1 = std::min(textureSize - 1, static_cast<int>(std::ceil((r.yMax() + gutterUv * 0.5f) * textureSize)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float u = Mathf::Clamp01(((x + 0.5f) / textureSize - r.x) / r.width);
                const float v = Mathf::Clamp01(((y + 0.5f) / textureSize - r.y) / r.height);
                SurfacePoint sp = Evaluate(p, v, u * 2 * Mathf::PI);
                pixels[static_cast<size_t>(y) * textureSize + x] = engine::Color32(p.paint(sp));
            }
    }
    tex->SetPixels32(pixels);
    tex->Apply();
    out.texture = tex;
    return out;
}
