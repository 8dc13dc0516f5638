// The glyph atlas: the skyline packer on hand-built strips, and a font's atlas as glyphs of the
// game's sizes fill it.

#include "UITestUtil.h"

#include "engine/render/AlphaTexture.h"
#include "engine/ui/Font.h"
#include "engine/ui/SkylinePacker.h"

#include <string_view>

namespace uitest {
namespace {

struct Box {
    int x, y, w, h;
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

TEST(SkylinePacker, PlacesEachAsLowAsItFitsWithoutOverlap) {
    SkylinePacker packer(100);
    // A tall glyph among small ones: the small ones fill the width beside it, not rows above it.
    const int sizes[][2] = {{10, 10}, {40, 60}, {10, 12}, {30, 8}, {20, 10}, {25, 25}, {50, 5}, {10, 10}};
    std::vector<Box> placed;
    for (const auto& s : sizes) {
        int x = -1, y = -1;
        ASSERT_TRUE(packer.Place(s[0], s[1], 1000, x, y));
        const Box b{x, y, s[0], s[1]};
        EXPECT_GE(x, 0);
        EXPECT_LE(x + b.w, 100);
        for (const Box& other : placed) EXPECT_FALSE(b.Overlaps(other)) << x << "," << y;
        placed.push_back(b);
    }
    EXPECT_EQ(placed[0].y, 0);
    EXPECT_EQ(placed[1].y, 0);
    EXPECT_EQ(placed[2].y, 0) << "beside the tall one";
    EXPECT_EQ(placed[3].y, 0);
    EXPECT_EQ(placed[4].y, 8) << "on the lowest stretch of skyline wide enough for it";
    EXPECT_EQ(placed[4].x, 60);
    EXPECT_EQ(packer.height(), 60);
}

TEST(SkylinePacker, RefusesWhatDoesNotFitAndKeepsItsState) {
    SkylinePacker packer(64);
    int x = 0, y = 0;
    EXPECT_FALSE(packer.Place(65, 1, 100, x, y)) << "wider than the strip";
    EXPECT_FALSE(packer.Place(0, 4, 100, x, y));
    ASSERT_TRUE(packer.Place(64, 30, 32, x, y));
    EXPECT_FALSE(packer.Place(8, 8, 32, x, y)) << "over the height allowed";
    EXPECT_EQ(packer.height(), 30);
    ASSERT_TRUE(packer.Place(8, 8, 64, x, y)) << "fits once the strip may be taller";
    EXPECT_EQ(y, 30);
    packer.Clear();
    ASSERT_TRUE(packer.Place(8, 8, 8, x, y));
    EXPECT_EQ(y, 0);
}

class AtlasTest : public UITest {
protected:
    // The built-in font, loaded afresh so no other test's glyphs are in its atlas.
    static std::shared_ptr<Font> NewFont() { return Font::LoadResource(Font::kDefaultPath); }
    // Coverage of a glyph's texels, summed: what it looks like, wherever it sits.
    static long Ink(const Font::Glyph& g, const AlphaTexture& atlas) {
        long sum = 0;
        const int x0 = static_cast<int>(std::lround(g.uv.x * atlas.width()));
        const int y0 = static_cast<int>(std::lround(g.uv.y * atlas.height()));
        for (int y = 0; y < static_cast<int>(g.size.y); ++y)
            for (int x = 0; x < static_cast<int>(g.size.x); ++x) sum += atlas.At(x0 + x, y0 + y);
        return sum;
    }
};

TEST_F(AtlasTest, GlyphsAreOneByteOfCoverageAndKeepTheirTexelsWhenTheAtlasGrows) {
    std::shared_ptr<Font> font = NewFont();
    ASSERT_NE(font, nullptr);
    const Font::Glyph first = font->GetGlyph('g', FontStyle::Bold, 46);
    const std::shared_ptr<AlphaTexture> small = font->atlas();
    EXPECT_EQ(small->texels().size(), static_cast<size_t>(small->width()) * small->height());
    const long ink = Ink(first, *small);
    EXPECT_GT(ink, 0);
    const uint64_t generation = font->atlasGeneration();

    // The bots' names at the big world-space sizes a passing camera asks for.
    for (int pixels : {260, 309, 368, 438, 512})
        for (char c : std::string_view("TitanAce")) font->GetGlyph(static_cast<uint32_t>(c), FontStyle::Normal, pixels);
    const std::shared_ptr<AlphaTexture> big = font->atlas();
    ASSERT_NE(big, small) << "grown into a new texture; quads drawn earlier keep the old one";
    EXPECT_GT(font->atlasGeneration(), generation);
    EXPECT_EQ(big->width(), small->width());
    EXPECT_GT(big->height(), small->height());
    const Font::Glyph again = font->GetGlyph('g', FontStyle::Bold, 46);
    EXPECT_EQ(Ink(again, *big), ink);
    EXPECT_EQ(again.size, first.size);
    EXPECT_EQ(Ink(first, *small), ink) << "the old texture is untouched";
}

TEST_F(AtlasTest, AFullAtlasStartsOverAndKeepsDrawing) {
    std::shared_ptr<Font> font = NewFont();
    ASSERT_NE(font, nullptr);
    // Far more big glyphs than 4096 rows hold.
    const uint64_t generation = font->atlasGeneration();
    for (int pixels = 400; pixels <= 512; pixels += 8)
        for (char c : std::string_view("MWQ@")) font->GetGlyph(static_cast<uint32_t>(c), FontStyle::Normal, pixels);
    const Font::Glyph g = font->GetGlyph('W', FontStyle::Normal, 512);
    EXPECT_GT(g.size.x, 0.0f);
    EXPECT_GT(Ink(g, *font->atlas()), 0);
    EXPECT_GT(font->atlasGeneration(), generation);
    EXPECT_LE(font->atlas()->height(), 4096);
}

} // namespace
} // namespace uitest
