#pragma once
// Font: a TrueType face (and optionally its bold face) through stb_truetype, with a glyph atlas.
//
// Sizes are em sizes in pixels. Loaded by resource path ("Fonts/DejaVuSans" reads
// Fonts/DejaVuSans.ttf and, when present, Fonts/DejaVuSans-Bold.ttf as the bold face) through
// Resources::Load<Font>; a missing file gives null. Without a bold face, bold text uses the
// regular one. Glyphs are rasterised on first use into one atlas per font, one byte of coverage
// per texel, 2048 texels wide, packed each as low as it fits (SkylinePacker), so glyphs of every
// size share the rows. The atlas starts 256 rows high, doubles up to 4096 rows when full (a new
// texture: quads already drawn keep the old one) and then starts over.

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/SkylinePacker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AlphaTexture;

enum class FontStyle { Normal, Bold };

class Font {
public:
    // The engine's built-in font, copied into the build's resources.
    static constexpr std::string_view kDefaultPath = "Fonts/DejaVuSans";

    // TTF bytes; null when the regular face does not parse (logged). A bold face that does not
    // parse is dropped with a log line.
    static std::shared_ptr<Font> FromMemory(std::string name, std::vector<uint8_t> regular,
                                            std::vector<uint8_t> bold = {});
    static std::shared_ptr<Font> LoadResource(std::string_view path);
    // The built-in font (one log line when its files are missing, then null).
    static std::shared_ptr<Font> Default();

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    const std::string& name() const { return name_; }
    bool hasBold() const;

    // Pixels above the baseline, below it (negative), and from one baseline to the next.
    float ascent(float size) const;
    float descent(float size) const;
    float lineHeight(float size) const;
    float Advance(uint32_t codepoint, FontStyle style, float size) const;
    float Kerning(uint32_t left, uint32_t right, FontStyle style, float size) const;

    struct Glyph {
        // Quad from the pen position on the baseline, pixels, y up.
        Vector2 offset;
        Vector2 size;
        // In the current atlas.
        Rect uv;
    };
    // The glyph at an integer pixel size (1..512), rasterised into the atlas when new. Blank
    // glyphs (spaces) have a zero size.
    Glyph GetGlyph(uint32_t codepoint, FontStyle style, int pixelSize);
    bool HasGlyph(uint32_t codepoint, FontStyle style, int pixelSize) const;
    // Glyph texels rasterised in one frame before texts at a new size wait for the next
    // (about half a millisecond: a name tag close to the camera has glyphs of 100k texels).
    static constexpr int kRasterBudget = 256 * 1024;
    // False once this frame's rasterising has used kRasterBudget.
    bool rasterBudgetLeft() const;
    // The atlas glyphs are drawn from (replaced when it grows or starts over).
    const std::shared_ptr<AlphaTexture>& atlas();
    // Bumped whenever atlas() is replaced: glyph uvs from before refer to the old texture.
    uint64_t atlasGeneration() const { return atlasGeneration_; }
    // Glyphs rasterised into the current atlas.
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    struct Face;
    struct Slot {
        int x = 0, y = 0, w = 0, h = 0; // atlas texels
        Vector2 offset, size;
    };

    Font();
    const Face& FaceFor(FontStyle style) const;
    uint64_t GlyphKey(uint32_t codepoint, FontStyle style, int pixelSize) const;
    bool Pack(int w, int h, int& x, int& y);
    bool Grow();
    void StartOver();

    std::string name_;
    std::unique_ptr<Face> regular_, bold_;
    std::shared_ptr<AlphaTexture> atlas_;
    uint64_t atlasGeneration_ = 0;
    SkylinePacker packer_;
    std::unordered_map<uint64_t, Slot> glyphs_;
    int rasterFrame_ = -1;  // frame rasterPixels_ counts for
    int rasterPixels_ = 0;  // glyph texels rasterised in rasterFrame_
    // Font-unit advances and kerning pairs, looked up once (text is laid out every frame).
    mutable std::unordered_map<uint64_t, int> advances_, kerning_;
};

} // namespace engine
