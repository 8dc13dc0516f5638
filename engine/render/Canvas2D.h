#pragma once
// Canvas2D: immediate 2D drawing over the 3D image, for the interface. Triangles are given in
// screen pixels (origin bottom left, the full-size screen whatever the render scale), with a
// texture coordinate and a colour per vertex; the colour multiplies the texture (null
// texture: white). Alpha blended, no depth. Draws are recorded in call order and drawn after
// the frame's cameras, before any screen read and before the end of the frame; the 2D
// module's render slot comes after RenderModule's (its slotOrder() is kSlotOrder).
//
// Clipping: a scissor rectangle, and masks: PushMask draws a shape into the stencil (texels
// with alpha under 0.01 do not count) and later draws show only where every pushed shape
// covers; PopMask takes the last shape off again (give it the same shape). At most 255 masks
// deep.

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

struct Vertex2D {
    Vector2 position; // screen pixels
    Vector2 uv;
    Color32 color{255, 255, 255, 255};
};

class Canvas2D {
public:
    // The canvas of the current World's render module.
    static Canvas2D& Current();

    // `indices` index into `vertices`, three per triangle.
    void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                       const std::shared_ptr<Texture>& texture = nullptr);
    // A rectangle with a uv rectangle (default: the whole texture).
    void DrawQuad(const Rect& rect, Color32 color, const std::shared_ptr<Texture>& texture = nullptr,
                  const Rect& uv = {0.0f, 0.0f, 1.0f, 1.0f});

    // Only pixels inside `rect` are drawn until ClearScissor.
    void SetScissor(const Rect& rect);
    void ClearScissor();

    // showShape: also draw the shape's colour.
    void PushMask(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                  const std::shared_ptr<Texture>& texture = nullptr, bool showShape = false);
    void PopMask(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                 const std::shared_ptr<Texture>& texture = nullptr);
    int maskDepth() const { return maskDepth_; }

    // What is recorded, for the device.
    enum class Pass { Color, MaskPush, MaskPushShow, MaskPop };
    struct Batch {
        Pass pass = Pass::Color;
        std::shared_ptr<Texture> texture;
        std::optional<Rect> scissor;
        int stencilRef = 0; // draws pass where the stencil equals it
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    bool empty() const { return batches_.empty(); }
    // Forgets what is recorded (after the device drew it); masks and the scissor reset at the
    // end of each frame.
    void Clear();
    void EndFrame();

    // Batches and triangles of the last drawn frame.
    int lastBatchCount() const { return lastBatches_; }
    int lastTriangleCount() const { return lastTriangles_; }

private:
    void Append(Pass pass, std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                const std::shared_ptr<Texture>& texture, int stencilRef);

    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    std::optional<Rect> scissor_;
    int maskDepth_ = 0;
    int batchesThisFrame_ = 0, trianglesThisFrame_ = 0;
    int lastBatches_ = 0, lastTriangles_ = 0;
};

} // namespace engine
