/*
 * Checks the baked pattern textures by reading their pixels back, so nothing here depends on
 * stored reference images. A small material builder feeds the baking calls, and the helpers reduce
 * a texture to numbers a test can bound: its mean colour, the distance between two colours, and
 * its hardest pixel step. One parameterised test runs the tiling check for each listed pattern.
 * The remaining tests cover average colour, repeatable output, both colours showing, and batch
 * baking matching single baking.
 */
#include "Assets/Maps/RoomTextures.h"

#include <gtest/gtest.h>

#include <string>

#include <cmath>

namespace {

using engine::Color;
using maps::MaterialDef;
using maps::Pattern;

MaterialDef Material(const char* name, Pattern pattern, std::vector<Color> colors) {
    MaterialDef m;
    m.name = name;
    m.pattern = pattern;
    m.colors = std::move(colors);
    return m;
}

// Converts each 8-bit pixel to a float Color before adding, so the sum does not overflow a byte.
// Alpha is averaged too, but Dist ignores it. The texture must have at least one pixel, as the sum
// is divided by the pixel count.
Color Mean(const engine::Texture2D& t) {
    Color sum{0, 0, 0, 0};
    for (const auto& p : t.GetPixels32()) sum = sum + Color(p);
    return sum / static_cast<float>(t.GetPixels32().size());
}

// Straight-line distance in RGB with alpha left out. For channels from 0 to 1 it runs from 0 to
// about 1.73, black to white, which is the scale the tolerances below are set on.
float Dist(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Largest colour step between neighbouring pixels along a row, inside the texture and across
// its wrap-around seam.
void Steps(const engine::Texture2D& t, float& inside, float& seam) {
    inside = seam = 0.0f;
    // The width bounds the rows as well as the columns, so this relies on a square texture.
    const int s = t.width();
    for (int y = 0; y < s; ++y) {
        for (int x = 1; x < s; ++x) inside = std::max(inside, Dist(t.GetPixel(x - 1, y), t.GetPixel(x, y)));
        seam = std::max(seam, Dist(t.GetPixel(s - 1, y), t.GetPixel(0, y)));
    }
}

class PatternTexture : public ::testing::TestWithParam<Pattern> {};

TEST_P(PatternTexture, IsReadableOpaqueAndTilesWithoutASeam) {
    const auto tex =
        maps::MakePatternTexture(Material("m", GetParam(), {Color(0.8f, 0.5f, 0.3f), Color(0.3f, 0.6f, 0.9f)}));
    ASSERT_TRUE(tex);
    EXPECT_TRUE(tex->isReadable());
    EXPECT_EQ(tex->width(), maps::kPatternTextureSize);
    EXPECT_EQ(tex->wrapMode, engine::TextureWrapMode::Repeat);
    for (const auto& p : tex->GetPixels32()) ASSERT_EQ(p.a, 255);
    float inside = 0, seam = 0;
    Steps(*tex, inside, seam);
    // The step across the seam is no harder than the steps the pattern has anyway.
    EXPECT_LE(seam, inside + 0.02f);
}

std::string PatternName(const ::testing::TestParamInfo<Pattern>& info) {
    static const char* const kNames[] = {"Plain", "Wood", "Planks", "Stripes", "Tiles",
                                         "Checker", "Fabric", "Dots", "Stars"};
    // The enum value is the index, so the names must stay in the enum's order. A new pattern needs
    // an entry here, in the Values list below and in the batch test's array.
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(All, PatternTexture,
                         ::testing::Values(Pattern::Plain, Pattern::Wood, Pattern::Planks, Pattern::Stripes,
                                           Pattern::Tiles, Pattern::Checker, Pattern::Fabric, Pattern::Dots,
                                           Pattern::Stars),
                         PatternName);

TEST(RoomTextures, PlainTextureAveragesToItsColour) {
    const Color base(0.55f, 0.8f, 0.7f);
    const auto tex = maps::MakePatternTexture(Material("mint", Pattern::Plain, {base}));
    // The mean, not each pixel, is compared, so a plain surface may carry slight shading as long
    // as it balances out around the base colour.
    EXPECT_LT(Dist(Mean(*tex), base), 0.03f);
}

TEST(RoomTextures, SameMaterialGivesTheSamePixelsEveryTime) {
    const MaterialDef m = Material("oak", Pattern::Planks, {Color(0.85f, 0.64f, 0.42f)});
    EXPECT_EQ(maps::MakePatternTexture(m)->GetPixels32(), maps::MakePatternTexture(m)->GetPixels32());
}

TEST(RoomTextures, PatternsShowBothColours) {
    const Color a(0.95f, 0.75f, 0.7f), b(0.4f, 0.6f, 0.9f);
    for (Pattern p : {Pattern::Stripes, Pattern::Checker, Pattern::Dots, Pattern::Stars, Pattern::Tiles}) {
        const auto tex = maps::MakePatternTexture(Material("two", p, {a, b}));
        bool nearA = false, nearB = false;
        for (const auto& px : tex->GetPixels32()) {
            // The two colours are about 0.60 apart, so no pixel can lie within 0.08 of both: each
            // flag needs pixels of its own.
            nearA = nearA || Dist(Color(px), a) < 0.08f;
            nearB = nearB || Dist(Color(px), b) < 0.08f;
        }
        EXPECT_TRUE(nearA && nearB) << static_cast<int>(p);
    }
}

// A room bakes its textures in one batch on several threads; each must come out as if it had
// been baked alone, in the batch's order.
TEST(RoomTextures, BatchGivesEachMaterialItsOwnTexture) {
    const Pattern patterns[] = {Pattern::Plain,   Pattern::Wood,   Pattern::Planks, Pattern::Stripes, Pattern::Tiles,
                                Pattern::Checker, Pattern::Fabric, Pattern::Dots,   Pattern::Stars};
    std::vector<MaterialDef> materials;
    // Two rounds over nine patterns give 18 materials. Each pattern appears twice under different
    // names, so a result put in the wrong slot can show up even between equal patterns.
    for (int i = 0; i < 2; ++i)
        for (Pattern p : patterns)
            materials.push_back(Material(i == 0 ? "first" : "second", p, {Color(0.8f, 0.5f, 0.3f), Color(0.2f, 0.4f, 0.9f)}));
    std::vector<const MaterialDef*> batch;
    // The batch holds pointers into the materials vector, so they are taken only once it is full;
    // a later push_back could reallocate and leave them dangling.
    for (const MaterialDef& m : materials) batch.push_back(&m);
    const auto textures = maps::MakePatternTextures(batch);
    ASSERT_EQ(textures.size(), materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        EXPECT_EQ(textures[i]->GetPixels32(), maps::MakePatternTexture(materials[i])->GetPixels32()) << i;
}

} // namespace
