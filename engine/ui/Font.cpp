/*
 * Measures text and rasterises glyphs from TrueType data into a growing atlas texture. Metrics are
 * cached in font units and scaled on each call, so one entry serves all sizes, while glyph bitmaps
 * are cached per pixel size. GetGlyph does the main work: on a miss it finds room by packing, then
 * growing, then starting over, and copies the bitmap in. Slots hold texel positions and uvs are
 * worked out on return, so growing the atlas leaves the cached slots valid.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/render/AlphaTexture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

// Referenced by the module's link options so this file, and the loader it registers, is
// always linked.
extern "C" void hs_ui_link_anchor() {}

namespace engine {

namespace {

constexpr int kAtlasWidth = 2048;       // texels
constexpr int kAtlasStartHeight = 256;  // rows
constexpr int kAtlasMaxHeight = 4096;   // rows
constexpr int kMaxPixelSize = 512;      // em size, pixels
constexpr int kPad = 1; // empty texels around each glyph, so bilinear reads stay inside it

std::shared_ptr<AlphaTexture> NewAtlas(int height) {
    auto atlas = std::make_shared<AlphaTexture>(kAtlasWidth, height);
    atlas->wrapMode = TextureWrapMode::Clamp;
    atlas->filterMode = FilterMode::Bilinear;
    return atlas;
}

// An unreadable file gives an empty vector, which Face::Init then rejects.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[maybe_unused]] const bool kLoaderRegistered = [] {
    Resources::RegisterLoader<Font>([](std::string_view path) { return Font::LoadResource(path); });
    return true;
}();

} // namespace

// The stb font info keeps a pointer into data instead of a copy, so the bytes must stay unchanged
// and in place for as long as the face is used.
struct Font::Face {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0, unitsPerEm = 1;

    bool Init() {
        if (data.empty()) return false;
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        // The scale for a one-pixel em is the reciprocal of the units per em: 1/2048 gives 2048.
        // Scale(32) is then 1/64, and an advance of 1024 units becomes 16 pixels.
        const float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        unitsPerEm = emScale > 0 ? static_cast<int>(std::lround(1.0f / emScale)) : 1;
        return true;
    }
    float Scale(float size) const { return size / static_cast<float>(unitsPerEm); }
};

std::shared_ptr<Font> Font::FromMemory(std::string name, std::vector<uint8_t> regular, std::vector<uint8_t> bold) {
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    font->regular_ = std::make_unique<Face>();
    font->regular_->data = std::move(regular);
    if (!font->regular_->Init()) {
        Log::Error("Font '" + font->name_ + "': not a TrueType font");
        return nullptr;
    }
    if (!bold.empty()) {
        font->bold_ = std::make_unique<Face>();
        font->bold_->data = std::move(bold);
        if (!font->bold_->Init()) {
            Log::Warning("Font '" + font->name_ + "': bold face unreadable, using the regular face");
            font->bold_.reset();
        }
    }
    return font;
}

std::shared_ptr<Font> Font::LoadResource(std::string_view path) {
    const std::string file = Resources::FindFile(path, {".ttf", ".otf"});
    if (file.empty()) return nullptr;
    const std::string boldFile = Resources::FindFile(std::string(path) + "-Bold", {".ttf", ".otf"});
    // For "Fonts/DejaVuSans" the slash is at 5, so the name starts at 6. Without a slash, npos + 1
    // wraps to 0 and the whole path is the name.
    const std::string_view base = path.substr(path.find_last_of('/') + 1);
    return FromMemory(std::string(base), ReadFile(file), boldFile.empty() ? std::vector<uint8_t>{} : ReadFile(boldFile));
}

std::shared_ptr<Font> Font::Default() {
    auto font = Resources::Load<Font>(kDefaultPath);
    static bool warned = false;
    if (!font && !warned) {
        warned = true;
        Log::Error("Font: the built-in font " + std::string(kDefaultPath) + ".ttf is missing from the resources");
    }
    return font;
}

// The packer's width has to match the width NewAtlas uses, or glyphs would be placed outside the
// texture.
Font::Font() : packer_(kAtlasWidth) {}

// Defined here because the unique_ptr members need the complete Face type to delete it.
Font::~Font() = default;

bool Font::hasBold() const { return bold_ != nullptr; }

const Font::Face& Font::FaceFor(FontStyle style) const {
    return (style == FontStyle::Bold && bold_) ? *bold_ : *regular_;
}

// Vertical metrics come from the regular face for bold text too, so both styles share baselines
// and line spacing.
float Font::ascent(float size) const { return regular_->ascent * regular_->Scale(size); }
float Font::descent(float size) const { return regular_->descent * regular_->Scale(size); }

float Font::lineHeight(float size) const {
    const Face& f = *regular_;
    // The descent is negative, so subtracting it adds its depth. With 1600, -400 and a gap of 48
    // at 2048 units per em, size 16 gives 16 pixels.
    return (f.ascent - f.descent + f.lineGap) * f.Scale(size);
}

float Font::Advance(uint32_t codepoint, FontStyle style, float size) const {
    const Face& f = FaceFor(style);
    // The low bit tells the faces apart: 'A' (65) is 130 in regular and 131 in bold. Without a
    // bold face the bit stays 0, so bold requests share the regular entry.
    const uint64_t key = (static_cast<uint64_t>(codepoint) << 1) | (&f == bold_.get() ? 1 : 0);
    auto it = advances_.find(key);
    if (it == advances_.end()) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(codepoint), &advance, &bearing);
        it = advances_.emplace(key, advance).first;
    }
    return it->second * f.Scale(size);
}

float Font::Kerning(uint32_t left, uint32_t right, FontStyle style, float size) const {
    const Face& f = FaceFor(style);
    // Unicode code points fit in 21 bits, so the 22-bit shift keeps left and right from
    // overlapping. The pair is ordered: AV and VA are separate entries.
    const uint64_t key = (((static_cast<uint64_t>(left) << 22) | right) << 1) | (&f == bold_.get() ? 1 : 0);
    auto it = kerning_.find(key);
    if (it == kerning_.end())
        it = kerning_.emplace(key, stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left), static_cast<int>(right))).first;
    return it->second * f.Scale(size);
}

const std::shared_ptr<AlphaTexture>& Font::atlas() {
    if (!atlas_) atlas_ = NewAtlas(kAtlasStartHeight);
    return atlas_;
}

bool Font::Pack(int w, int h, int& x, int& y) { return packer_.Place(w, h, atlas()->height(), x, y); }

// Rows are added at the top, so every glyph keeps its texels; only the uvs change.
bool Font::Grow() {
    const int height = atlas()->height();
    if (height >= kAtlasMaxHeight) return false;
    atlas_ = atlas_->Taller(std::min(height * 2, kAtlasMaxHeight));
    ++atlasGeneration_;
    return true;
}

// Glyphs are rasterised again as they are drawn.
void Font::StartOver() {
    Log::Warning("Font '" + name_ + "': glyph atlas full, starting over");
    // Slots and packer must be cleared together, or old slots would point at texels given to new
    // glyphs. Advances and kerning do not depend on the atlas and stay.
    glyphs_.clear();
    packer_.Clear();
    atlas_ = NewAtlas(atlas()->height());
    ++atlasGeneration_;
}

uint64_t Font::GlyphKey(uint32_t codepoint, FontStyle style, int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const bool bold = style == FontStyle::Bold && bold_;
    // The clamped size is at most 512, so with the style bit it stays below the 16 bits under the
    // code point. 'A' at 32 pixels in bold is 65 * 65536 + 64 + 1 = 4259905.
    return (static_cast<uint64_t>(codepoint) << 16) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1 : 0);
}

bool Font::HasGlyph(uint32_t codepoint, FontStyle style, int pixelSize) const {
    return glyphs_.contains(GlyphKey(codepoint, style, pixelSize));
}

// A count from another frame is stale, so the whole budget is available again. GetGlyph only does
// the counting and never refuses a glyph over budget; callers have to ask here.
bool Font::rasterBudgetLeft() const { return rasterFrame_ != Time::frameCount() || rasterPixels_ < kRasterBudget; }

Font::Glyph Font::GetGlyph(uint32_t codepoint, FontStyle style, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const uint64_t key = GlyphKey(codepoint, style, pixelSize);
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        const Face& f = FaceFor(style);
        const float scale = f.Scale(static_cast<float>(pixelSize));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
        Slot slot;
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            const int packW = w + 2 * kPad, packH = h + 2 * kPad;
            // Rejected before packing, since a glyph too big for the largest atlas would otherwise
            // grow it and throw away the cached glyphs for nothing.
            if (packW > kAtlasWidth || packH > kAtlasMaxHeight) return {};
            int ax = 0, ay = 0;
            bool packed = Pack(packW, packH, ax, ay);
            while (!packed && Grow()) packed = Pack(packW, packH, ax, ay);
            if (!packed) {
                StartOver();
                if (!Pack(packW, packH, ax, ay)) return {};
            }
            if (rasterFrame_ != Time::frameCount()) {
                rasterFrame_ = Time::frameCount();
                rasterPixels_ = 0;
            }
            rasterPixels_ += w * h;
            std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmap(&f.info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
            // The bitmap's first row is its top; the atlas counts rows from the bottom.
            std::vector<uint8_t> block(bitmap.size());
            // With h = 3, bitmap row 0 goes to block row 2 and row 2 to row 0.
            for (int row = 0; row < h; ++row)
                std::copy_n(bitmap.begin() + static_cast<ptrdiff_t>(row) * w, w,
                            block.begin() + static_cast<ptrdiff_t>(h - 1 - row) * w);
            atlas_->SetBlock(ax + kPad, ay + kPad, w, h, block);
            // The box from stb has y pointing down from the baseline, so its lower edge y1 is
            // negated. A box from y0 = -20 to y1 = 5 gives an offset of -5 and a height of 25,
            // reaching 20 above the baseline.
            slot = {ax + kPad, ay + kPad, w, h, {static_cast<float>(x0), static_cast<float>(-y1)},
                    {static_cast<float>(w), static_cast<float>(h)}};
        }
        // Blank glyphs are cached too, with a zero slot and no atlas space or budget used.
        it = glyphs_.emplace(key, slot).first;
    }
    const Slot& s = it->second;
    // The call to atlas() creates the texture if only blank glyphs have been asked for so far;
    // atlas_ can be used directly after it. A glyph at row 128 has v = 0.5 at height 256 and 0.25
    // once the atlas has doubled.
    const float width = static_cast<float>(atlas()->width()), height = static_cast<float>(atlas_->height());
    return {s.offset, s.size, {s.x / width, s.y / height, s.w / width, s.h / height}};
}

} // namespace engine
