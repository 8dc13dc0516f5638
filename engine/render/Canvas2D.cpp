/*
 * Records 2D triangles into one shared vertex and index list, cut into batches by render state.
 * Every draw and mask goes through Append, which stamps the current scissor and the given stencil
 * value on the batch. The mask depth doubles as the stencil value that later draws must match, so
 * pushes and pops have to nest. EndFrame resets all recording state and publishes the frame's
 * counts.
 */
#include "engine/render/Canvas2D.h"

#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"

namespace engine {

Canvas2D& Canvas2D::Current() { return RenderModule::Current().canvas(); }

void Canvas2D::Append(Pass pass, std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                      const std::shared_ptr<Texture>& texture, int stencilRef) {
    if (vertices.empty() || indices.size() < 3) return;
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const uint32_t first = static_cast<uint32_t>(indices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    // An incomplete last triangle is ignored: 8 indices draw as 6.
    const size_t usable = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < usable; ++i) {
        if (indices[i] >= vertices.size()) {
            Log::Error("Canvas2D: index outside the vertices; triangles dropped");
            // Undoes the whole call, including triangles already added, so no batch ever refers to
            // half a draw.
            indices_.resize(first);
            vertices_.resize(base);
            return;
        }
        indices_.push_back(base + indices[i]);
    }
    const uint32_t count = static_cast<uint32_t>(usable);
    // Consecutive colour draws with the same state share one batch.
    if (pass == Pass::Color && !batches_.empty()) {
        // Only the latest batch may grow, since joining an earlier one would change the drawing
        // order. The index ranges must also touch, as a batch is a single run. Mask passes are
        // never merged.
        Batch& last = batches_.back();
        if (last.pass == Pass::Color && last.texture == texture && last.scissor == scissor_ &&
            last.stencilRef == stencilRef && last.firstIndex + last.indexCount == first) {
            last.indexCount += count;
            trianglesThisFrame_ += static_cast<int>(count / 3);
            return;
        }
    }
    batches_.push_back({pass, texture, scissor_, stencilRef, first, count});
    ++batchesThisFrame_;
    trianglesThisFrame_ += static_cast<int>(count / 3);
}

void Canvas2D::DrawTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                             const std::shared_ptr<Texture>& texture) {
    Append(Pass::Color, vertices, indices, texture, maskDepth_);
}

void Canvas2D::DrawQuad(const Rect& rect, Color32 color, const std::shared_ptr<Texture>& texture, const Rect& uv) {
    const Vertex2D v[4] = {
        {{rect.xMin(), rect.yMin()}, {uv.xMin(), uv.yMin()}, color},
        {{rect.xMax(), rect.yMin()}, {uv.xMax(), uv.yMin()}, color},
        {{rect.xMax(), rect.yMax()}, {uv.xMax(), uv.yMax()}, color},
        {{rect.xMin(), rect.yMax()}, {uv.xMin(), uv.yMax()}, color},
    };
    const uint32_t i[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(v, i, texture);
}

void Canvas2D::SetScissor(const Rect& rect) { scissor_ = rect; }
void Canvas2D::ClearScissor() { scissor_.reset(); }

void Canvas2D::PushMask(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                        const std::shared_ptr<Texture>& texture, bool showShape) {
    if (maskDepth_ >= 255) {
        Log::Warning("Canvas2D: masks nested deeper than 255; mask ignored");
        return;
    }
    // Recorded at the depth before the increment: the first mask is drawn against 0 and the
    // contents after it against 1. The depth rises even if Append records nothing, so an empty
    // shape hides everything until its pop.
    Append(showShape ? Pass::MaskPushShow : Pass::MaskPush, vertices, indices, texture, maskDepth_);
    ++maskDepth_;
}

void Canvas2D::PopMask(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                       const std::shared_ptr<Texture>& texture) {
    // An unmatched pop is ignored, which keeps the depth from going negative.
    if (maskDepth_ <= 0) return;
    // Uses the depth before the decrement, the value that the mask's contents were drawn against.
    Append(Pass::MaskPop, vertices, indices, texture, maskDepth_);
    --maskDepth_;
}

// Leaves the scissor, mask depth and counters alone, so recording can go on in the same frame
// after the device has drawn.
void Canvas2D::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void Canvas2D::EndFrame() {
    Clear();
    scissor_.reset();
    maskDepth_ = 0;
    lastBatches_ = batchesThisFrame_;
    lastTriangles_ = trianglesThisFrame_;
    batchesThisFrame_ = trianglesThisFrame_ = 0;
}

} // namespace engine
