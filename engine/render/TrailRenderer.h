#pragma once
// TrailRenderer: a ribbon behind a moving object, facing the camera. A point is added when the
// object has moved minVertexDistance since the last one; points older than `time` seconds
// (scaled time) drop off. Width and colour go from start (newest) to end (oldest).

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

namespace engine {

class TrailRenderer final : public Renderer {
public:
    TrailRenderer();
    // The copy starts with no points.
    TrailRenderer(const TrailRenderer& other);

    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::white;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;
    // Extra vertices rounding each end of the ribbon.
    int numCapVertices = 0;
    // False: no new points (existing ones still age and drop off).
    bool emitting = true;

    // Forgets every point.
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const { return points_[static_cast<size_t>(index)].position; }

    Bounds bounds() const override;
    DrawData GetDrawData(const Vector3& cameraPosition) override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    void UpdatePoints();
    void BuildRibbon(const Vector3& cameraPosition);

    std::vector<Point> points_;
    int updatedFrame_ = -1;
    std::shared_ptr<Mesh> ribbon_;
};

} // namespace engine
