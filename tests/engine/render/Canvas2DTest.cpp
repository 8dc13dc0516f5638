/*
 * Checks how the 2D canvas turns draw calls into batches. Neighbouring draws with equal state
 * merge, while a change of texture, scissor or mask depth starts a new batch. Mask pushes and pops
 * are batches too, and EndFrame clears the frame's state.
 */
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Canvas2D, SameStateDrawsShareABatch) {
    Canvas2D c;
    auto tex = std::make_shared<Texture2D>(2, 2);
    c.DrawQuad(Rect(0, 0, 10, 10), Color32(255, 255, 255, 255), tex);
    c.DrawQuad(Rect(20, 0, 10, 10), Color32(255, 0, 0, 255), tex);
    ASSERT_EQ(c.batches().size(), 1u);
    // Two quads of two triangles each give 12 indices.
    EXPECT_EQ(c.batches()[0].indexCount, 12u);
    c.DrawQuad(Rect(0, 0, 1, 1), Color32(255, 255, 255, 255));
    c.SetScissor(Rect(0, 0, 5, 5));
    c.DrawQuad(Rect(0, 0, 1, 1), Color32(255, 255, 255, 255));
    EXPECT_EQ(c.batches().size(), 3u);
    EXPECT_TRUE(c.batches()[2].scissor.has_value());
}

TEST(Canvas2D, MasksNestAndDrawsInsideTestTheirDepth) {
    Canvas2D c;
    const Vertex2D v[3] = {{{0, 0}, {0, 0}}, {{10, 0}, {1, 0}}, {{0, 10}, {0, 1}}};
    const uint32_t i[3] = {0, 1, 2};
    c.PushMask(v, i);
    c.PushMask(v, i);
    c.DrawTriangles(v, i);
    c.PopMask(v, i);
    c.DrawTriangles(v, i);
    c.PopMask(v, i);
    c.PopMask(v, i); // one too many: ignored
    EXPECT_EQ(c.maskDepth(), 0);
    const auto& b = c.batches();
    ASSERT_EQ(b.size(), 6u);
    // Batches 0 and 1 are the pushes, so the draw is batch 2 at depth 2. The pop still carries the
    // depth it closes, 2, and the next draw tests depth 1.
    EXPECT_EQ(b[2].stencilRef, 2);
    EXPECT_EQ(b[3].pass, Canvas2D::Pass::MaskPop);
    EXPECT_EQ(b[3].stencilRef, 2);
    EXPECT_EQ(b[4].stencilRef, 1);
}

TEST(Canvas2D, BadIndicesDropTheDrawAndEndFrameResets) {
    Canvas2D c;
    const Vertex2D v[3] = {};
    const uint32_t bad[3] = {0, 1, 9};
    c.DrawTriangles(v, bad);
    EXPECT_TRUE(c.empty());
    EXPECT_TRUE(c.vertices().empty());
    const uint32_t good[3] = {0, 1, 2};
    c.SetScissor(Rect(0, 0, 1, 1));
    c.DrawTriangles(v, good);
    c.EndFrame();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.lastTriangleCount(), 1);
    c.DrawTriangles(v, good);
    // The scissor set before EndFrame must not leak into the next frame.
    EXPECT_FALSE(c.batches()[0].scissor.has_value());
}

} // namespace
} // namespace engine
