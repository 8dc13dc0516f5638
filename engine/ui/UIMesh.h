#pragma once
// UIMesh: the triangles of one graphic in its element's own space (canvas units, pivot at the
// origin), with a texture coordinate and colour per vertex.

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine {

struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color32 color{255, 255, 255, 255};
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    uint32_t AddVertex(Vector2 position, Vector2 uv, Color32 color) {
        vertices.push_back({position, uv, color});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // Lower left, upper left, upper right, lower right.
    void AddQuad(const Rect& rect, const Rect& uv, Color32 color) {
        const uint32_t i = AddVertex(rect.min(), uv.min(), color);
        AddVertex({rect.xMin(), rect.yMax()}, {uv.xMin(), uv.yMax()}, color);
        AddVertex(rect.max(), uv.max(), color);
        AddVertex({rect.xMax(), rect.yMin()}, {uv.xMax(), uv.yMin()}, color);
        AddTriangle(i, i + 1, i + 2);
        AddTriangle(i + 2, i + 3, i);
    }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

} // namespace engine
