/*
 * Turns the recent positions of an object into a ribbon mesh that faces the camera. GetDrawData
 * first ages and extends points_, then rebuilds the mesh for the given camera position. points_
 * runs oldest first, and both the expiry scan and the width and colour gradient depend on that
 * order. The vertices are world positions, so the mesh is drawn with an identity matrix.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

namespace {
// Built on the first call; later calls hand out the same material.
const std::shared_ptr<Material>& DefaultTrailMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
        mat->SetName("Default-Trail");
        return mat;
    }();
    return m;
}
} // namespace

TrailRenderer::TrailRenderer() {
    SetSharedMaterial(DefaultTrailMaterial());
    shadowCastingMode = ShadowCastingMode::Off;
    receiveShadows = false;
}

// points_, updatedFrame_ and ribbon_ keep their defaults, so the copy builds a mesh of its own
// instead of rewriting the original's. A new setting must be added to this list by hand.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other), time(other.time), startWidth(other.startWidth), endWidth(other.endWidth),
      startColor(other.startColor), endColor(other.endColor), minVertexDistance(other.minVertexDistance),
      numCapVertices(other.numCapVertices), emitting(other.emitting) {}

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::UpdatePoints() {
    // A second draw request in the same frame, as from another camera, must not sample again.
    if (updatedFrame_ == Time::frameCount()) return;
    updatedFrame_ = Time::frameCount();
    const float now = Time::time();
    // Points are stored in time order, so the expired ones form a prefix. With time 5 and now 12,
    // stamps 6, 6.5, 7 and 9 give drop = 2, since an age of exactly 5 stays.
    size_t drop = 0;
    while (drop < points_.size() && now - points_[drop].time > time) ++drop;
    points_.erase(points_.begin(), points_.begin() + static_cast<long>(drop));
    const Vector3 here = transform()->position();
    // Distance is measured from the last stored point, not the last frame, so slow movement adds
    // up: at 0.04 a frame and a minimum of 0.1, the third frame adds a point.
    if (emitting && (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance))
        points_.push_back({here, now});
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Bounds(transform()->position(), Vector3::zero);
    Bounds b(points_[0].position, Vector3::zero);
    for (const Point& p : points_) b.Encapsulate(p.position);
    // The ribbon reaches half its width to either side of the points.
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

void TrailRenderer::BuildRibbon(const Vector3& cameraPosition) {
    if (!ribbon_) ribbon_ = std::make_shared<Mesh>("Trail");
    std::vector<Vector3> centres;
    std::vector<float> ages;
    const float now = Time::time();
    for (const Point& p : points_) {
        centres.push_back(p.position);
        // A point 2 s old with time 5 has age 0.4; a time of zero or less avoids the division.
        ages.push_back(time > 0.0f ? Mathf::Clamp01((now - p.time) / time) : 1.0f);
    }
    // The head follows the object between points.
    const Vector3 head = transform()->position();
    // A head almost on the last point is skipped, because a zero-length segment has no direction.
    if (emitting && (centres.empty() || Vector3::Distance(centres.back(), head) > 1e-4f)) {
        centres.push_back(head);
        ages.push_back(0.0f);
    }
    std::vector<Vector3> v;
    std::vector<Color32> c;
    std::vector<Vector2> uv;
    std::vector<int> tri;
    const size_t n = centres.size();
    if (n >= 2) {
        // The direction at a point runs from its previous to its next neighbour, one-sided at the
        // ends. Crossing it with the view direction turns the flat of the ribbon to the camera; if
        // the trail runs straight at the camera that product is zero, and world up steps in.
        auto sideAt = [&](size_t i) {
            const Vector3 along = centres[std::min(i + 1, n - 1)] - centres[i > 0 ? i - 1 : 0];
            Vector3 side = Vector3::Cross(along, cameraPosition - centres[i]).normalized();
            if (side == Vector3::zero) side = Vector3::Cross(along, Vector3::up).normalized();
            return side;
        };
        for (size_t i = 0; i < n; ++i) {
            // Oldest first: age 1 is the end of the trail, age 0 its start.
            const float age = ages[i];
            const float w = Mathf::LerpUnclamped(startWidth, endWidth, age) * 0.5f;
            const Color32 col(Color::LerpUnclamped(startColor, endColor, age));
            const Vector3 side = sideAt(i) * w;
            const float u = static_cast<float>(i) / static_cast<float>(n - 1);
            v.push_back(centres[i] - side);
            v.push_back(centres[i] + side);
            c.insert(c.end(), {col, col});
            uv.push_back({u, 0.0f});
            uv.push_back({u, 1.0f});
            if (i + 1 < n) {
                // Point i owns vertices 2i and 2i + 1, so point 1 gives triangles 2, 3, 5 and 2,
                // 5, 4.
                const int a = static_cast<int>(i * 2);
                tri.insert(tri.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            }
        }
        // Round caps: a fan of numCapVertices around each end.
        for (int end = 0; end < 2 && numCapVertices > 0; ++end) {
            const size_t i = end == 0 ? 0 : n - 1;
            const Vector3 centre = centres[i];
            const Vector3 side = sideAt(i);
            const Vector3 outward = (end == 0 ? centres[0] - centres[1] : centres[n - 1] - centres[n - 2]).normalized();
            const float w = Mathf::LerpUnclamped(startWidth, endWidth, ages[i]) * 0.5f;
            const Color32 col(Color::LerpUnclamped(startColor, endColor, ages[i]));
            const int centreIndex = static_cast<int>(v.size());
            v.push_back(centre);
            c.push_back(col);
            uv.push_back({end == 0 ? 0.0f : 1.0f, 0.5f});
            // Three cap vertices make 4 steps, at 0, 45, 90, 135 and 180 degrees; the first and
            // last fall on the ribbon's edges.
            const int steps = numCapVertices + 1;
            for (int s = 0; s <= steps; ++s) {
                const float a = Mathf::PI * static_cast<float>(s) / static_cast<float>(steps);
                v.push_back(centre + (side * -std::cos(a) + outward * std::sin(a)) * w);
                c.push_back(col);
                uv.push_back({end == 0 ? 0.0f : 1.0f, 0.5f});
                // Rim vertex s sits at centreIndex + 1 + s, so each triangle joins the centre to
                // rim vertices s - 1 and s.
                if (s > 0) tri.insert(tri.end(), {centreIndex, centreIndex + s, centreIndex + s + 1});
            }
        }
    }
    // Both faces show: the ribbon is seen from either side as it twists.
    const size_t oneSide = tri.size();
    // The count is taken beforehand because the loop itself grows tri; swapping two indices
    // reverses the winding.
    for (size_t t = 0; t < oneSide; t += 3) tri.insert(tri.end(), {tri[t], tri[t + 2], tri[t + 1]});
    ribbon_->Clear();
    ribbon_->SetVertices(std::move(v));
    ribbon_->SetColors(std::move(c));
    ribbon_->SetUVs(std::move(uv));
    ribbon_->SetTriangles(std::move(tri), 0);
}

Renderer::DrawData TrailRenderer::GetDrawData(const Vector3& cameraPosition) {
    UpdatePoints();
    BuildRibbon(cameraPosition);
    if (ribbon_->vertexCount() == 0) return {};
    return {ribbon_.get(), Matrix4x4::identity};
}

} // namespace engine
