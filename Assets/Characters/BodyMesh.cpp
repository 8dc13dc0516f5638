#include "Assets/Characters/BodyMesh.h"

#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <thread>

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

// Where a ring of the profile sits: its distance along the axis and its radius.
struct Station {
    float along = 0, radius = 0;
};

Station StationAt(const BodyPartDef& p, const Frame& f, float v) {
    Station s;
    Profile(p, f.length, v, s.along, s.radius);
    return s;
}

// The direction around the axis, as cosine and sine of the angle from the seam.
struct Turn {
    float c = 1, s = 0;
};

Turn TurnAt(float phi) { return {std::cos(phi), std::sin(phi)}; }

Vector3 Position(const BodyPartDef& p, const Frame& f, const Station& st, const Turn& t) {
    return p.a + f.axis * st.along + (f.e1 * (t.c * p.squash.x) + f.e2 * (t.s * p.squash.y)) * st.radius;
}

// Rings at v and a small step either side, and turns at phi and a small step either side: all a
// surface point needs, so that a grid of points shares them along its rows and columns.
constexpr float kTangentStep = 1e-3f;

// Threads that paint an atlas at most.
constexpr int kMaxPaintThreads = 4;

struct RowSample {
    float v = 0;
    Station at, above, below;
};

struct ColumnSample {
    float phi = 0;
    Turn at, ahead, behind;
};

RowSample RowAt(const BodyPartDef& p, const Frame& f, float v) {
    return {v, StationAt(p, f, v), StationAt(p, f, std::min(v + kTangentStep, 1.0f)),
            StationAt(p, f, std::max(v - kTangentStep, 0.0f))};
}

ColumnSample ColumnAt(float phi) {
    return {phi, TurnAt(phi), TurnAt(phi + kTangentStep), TurnAt(phi - kTangentStep)};
}

SurfacePoint PointAt(const BodyPartDef& part, const Frame& f, const RowSample& row, const ColumnSample& col) {
    SurfacePoint sp;
    sp.u = col.phi / (2 * Mathf::PI);
    sp.v = row.v;
    sp.along = row.at.along;
    sp.position = Position(part, f, row.at, col.at);
    if (row.v <= 0.0f) {
        sp.normal = -f.axis;
    } else if (row.v >= 1.0f) {
        sp.normal = f.axis;
    } else {
        // From the surface's own tangents, so the seam and the parts' joins shade alike.
        const Vector3 du = Position(part, f, row.at, col.ahead) - Position(part, f, row.at, col.behind);
        const Vector3 dv = Position(part, f, row.above, col.at) - Position(part, f, row.below, col.at);
        Vector3 n = Vector3::Cross(du, dv).normalized();
        const Vector3 centre = part.a + f.axis * sp.along;
        if (Vector3::Dot(n, sp.position - centre) < 0) n = -n;
        if (n.sqrMagnitude() < 0.5f) n = (sp.position - centre).normalized();
        sp.normal = n;
    }
    return sp;
}

// One part's block of texels, with the angles of its columns worked out once.
struct PaintBlock {
    const BodyPartDef* part = nullptr;
    Frame frame;
    Rect island;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive texel bounds, gutter included
    std::vector<ColumnSample> columns;
};

// Texel rows [rowBegin, rowEnd) of every block, in part order: where two blocks' gutters meet,
// the later part wins, as on one thread.
void PaintRows(const std::vector<PaintBlock>& blocks, int textureSize, int rowBegin, int rowEnd,
               engine::Color32* pixels) {
    for (const PaintBlock& b : blocks) {
        const BodyPartDef& p = *b.part;
        for (int y = std::max(b.y0, rowBegin); y <= std::min(b.y1, rowEnd - 1); ++y) {
            const float v = Mathf::Clamp01(((y + 0.5f) / textureSize - b.island.y) / b.island.height);
            const RowSample row = RowAt(p, b.frame, v);
            engine::Color32* line = pixels + static_cast<size_t>(y) * textureSize;
            for (int x = b.x0; x <= b.x1; ++x)
                line[x] = engine::Color32(p.paint(PointAt(p, b.frame, row, b.columns[static_cast<size_t>(x - b.x0)])));
        }
    }
}

// The atlas texels, white outside the parts. A texel's u depends on its column only and its v on
// its row only, so the trigonometry is done per column and per row; bands of rows are painted
// on several threads (each texel is written by one thread, so the result is the same).
std::vector<engine::Color32> PaintAtlas(const std::vector<BodyPartDef>& parts, const std::vector<Rect>& islands,
                                        int textureSize) {
    const float gutterUv = BodyMesh::kGutterTexels / 512.0f;
    std::vector<PaintBlock> blocks;
    for (size_t pi = 0; pi < parts.size(); ++pi) {
        const BodyPartDef& p = parts[pi];
        const Rect& r = islands[pi];
        if (!p.paint || r.width <= 0) continue;
        PaintBlock b;
        b.part = &p;
        b.frame = FrameOf(p);
        b.island = r;
        b.x0 = std::max(0, static_cast<int>(std::floor((r.x - gutterUv * 0.5f) * textureSize)));
        b.y0 = std::max(0, static_cast<int>(std::floor((r.y - gutterUv * 0.5f) * textureSize)));
        b.x1 = std::min(textureSize - 1, static_cast<int>(std::ceil((r.xMax() + gutterUv * 0.5f) * textureSize)));
        b.y1 = std::min(textureSize - 1, static_cast<int>(std::ceil((r.yMax() + gutterUv * 0.5f) * textureSize)));
        for (int x = b.x0; x <= b.x1; ++x) {
            const float u = Mathf::Clamp01(((x + 0.5f) / textureSize - r.x) / r.width);
            b.columns.push_back(ColumnAt(u * 2 * Mathf::PI));
        }
        blocks.push_back(std::move(b));
    }
    std::vector<engine::Color32> pixels(static_cast<size_t>(textureSize) * textureSize, engine::Color32(255, 255, 255, 255));
    const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxPaintThreads);
    std::vector<std::thread> workers;
    for (int i = 1; i < bands; ++i)
        workers.emplace_back(PaintRows, std::cref(blocks), textureSize, textureSize * i / bands,
                             textureSize * (i + 1) / bands, pixels.data());
    PaintRows(blocks, textureSize, 0, textureSize / bands, pixels.data());
    for (std::thread& w : workers) w.join();
    return pixels;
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
    return PointAt(part, f, RowAt(part, f, v), ColumnAt(phi));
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
    const std::vector<engine::Color32> pixels = PaintAtlas(parts, out.islands, textureSize);
    tex->SetPixels32(pixels);
    tex->Apply();
    out.texture = tex;
    return out;
}
