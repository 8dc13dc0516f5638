// The body texture bake: every texel inside a part's rectangle shows that part's paint at the
// surface point the texel stands for, however the bake shares work between rows, columns and
// threads.

#include "Assets/Characters/BodyMesh.h"
#include "Assets/Characters/BodyParts.h"
#include "Assets/Characters/CharacterLook.h"

#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct LookCase {
    const char* name;
    CharacterLook (*look)();
};

class BodyBakeTest : public ::testing::TestWithParam<LookCase> {};

} // namespace

TEST_P(BodyBakeTest, EveryTexelShowsItsPartsPaintAtItsSurfacePoint) {
    // Not a power of two, so rows split unevenly between threads; large enough that the gutters
    // (sized in paint canvas texels) keep every part out of its neighbours' rectangles.
    constexpr int kSize = 384;
    const CharacterLook look = GetParam().look();
    const std::vector<BodyPartDef> parts = BodyParts::For(look);
    const BodyMeshData body = BodyMesh::Build("Body", parts, look.rig, kSize);
    const auto& pixels = body.texture->GetPixels32();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize));

    int checked = 0;
    for (size_t pi = 0; pi < parts.size(); ++pi) {
        const Rect& r = body.islands[pi];
        ASSERT_GT(r.width, 0.0f) << parts[pi].name;
        // Texels wholly inside the rectangle, away from the gutters a neighbour may share.
        for (int y = static_cast<int>(r.y * kSize) + 1; y < static_cast<int>(r.yMax() * kSize) - 1; ++y)
            for (int x = static_cast<int>(r.x * kSize) + 1; x < static_cast<int>(r.xMax() * kSize) - 1; ++x) {
                const float u = Mathf::Clamp01(((x + 0.5f) / kSize - r.x) / r.width);
                const float v = Mathf::Clamp01(((y + 0.5f) / kSize - r.y) / r.height);
                const Color32 want(parts[pi].paint(BodyMesh::Evaluate(parts[pi], v, u * 2 * Mathf::PI)));
                ASSERT_EQ(pixels[static_cast<size_t>(y * kSize + x)], want)
                    << parts[pi].name << " texel " << x << "," << y;
                ++checked;
            }
    }
    EXPECT_GT(checked, kSize * kSize / 4);
}

INSTANTIATE_TEST_SUITE_P(Looks, BodyBakeTest,
                         ::testing::Values(LookCase{"Player", CharacterLook::Player},
                                           LookCase{"Player2", CharacterLook::Player2},
                                           LookCase{"Bot", CharacterLook::Bot}),
                         [](const auto& info) { return std::string(info.param.name); });
