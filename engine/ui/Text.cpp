/*
 * Turns a string into glyph quads, with two caches so that unchanged text costs a comparison and a
 * copy per frame. PopulateMesh compares a key of the settings, tint and atlas generation with the
 * one mesh_ was built from; on a mismatch BuildMesh calls Layout, rasterises the glyphs and stores
 * new quads. Layout has its own cache, so a change of tint or atlas alone rebuilds the quads
 * without breaking lines again. The caches are mutable members written from const methods.
 */
#include "engine/ui/Text.h"

#include "engine/render/AlphaTexture.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Font> Text::activeFont() const { return font ? font : Font::Default(); }

// The braces fill LayoutKey by position, so the order here must match its field order. The string
// is left out; callers compare it separately.
Text::LayoutKey Text::KeyFor(const Font* font, float pixelsPerUnit) const {
    return {font,        fontSize,        fontStyle, alignment,           horizontalOverflow, verticalOverflow,
            lineSpacing, supportRichText, color,     rectTransform()->rect(), pixelsPerUnit};
}

TextLayout Text::Layout(float pixelsPerUnit) const {
    const std::shared_ptr<Font> f = activeFont();
    if (!f || text.empty()) return {};
    // Lay out at the whole pixel size the glyphs are rasterised at, then back to units.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    const LayoutKey key = KeyFor(f.get(), ppu);
    if (key == layoutKey_ && text == layoutText_) return layout_;
    TextSettings st;
    st.font = f.get();
    // Must round to the same size as BuildMesh, or advances and glyph images disagree: 14 units at
    // ppu 1.3 is 18.2, so 18 pixels in both.
    st.size = std::max(1.0f, std::round(static_cast<float>(fontSize) * ppu));
    st.alignment = alignment;
    st.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    st.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    st.lineSpacing = lineSpacing;
    const Rect& r = key.rect;
    const Rect scaled{r.x * ppu, r.y * ppu, r.width * ppu, r.height * ppu};
    TextLayout layout =
        LayoutText(ParseRichText(text, color, fontStyle == FontStyle::Bold, supportRichText), st, scaled);
    if (ppu != 1.0f) {
        for (auto& g : layout.glyphs) {
            g.origin = g.origin / ppu;
            g.advance /= ppu;
        }
        for (auto& l : layout.lines) {
            l.x /= ppu;
            l.width /= ppu;
            l.baseline /= ppu;
        }
    }
    layoutKey_ = key;
    layoutText_ = text;
    layout_ = layout;
    return layout;
}

void Text::BuildMesh(Font& f, float ppu) const {
    mesh_.Clear();
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * ppu)));
    const Color t = tint();
    const TextLayout layout = Layout(ppu);
    // Rasterise first: the atlas may grow meanwhile, and uvs must all refer to the final one.
    // A name tag coming at the camera steps to sizes never rasterised; past the frame's budget
    // it is drawn from the size it last had, scaled, until all its glyphs are in.
    bool complete = true;
    for (const PlacedGlyph& g : layout.glyphs) {
        if (f.HasGlyph(g.codepoint, g.style, pixels)) continue;
        if (drawnPixels_ > 0 && drawnPixels_ != pixels && !f.rasterBudgetLeft()) {
            complete = false;
            continue;
        }
        f.GetGlyph(g.codepoint, g.style, pixels);
    }
    // While glyphs are pending, the earlier size is drawn scaled: with 40 pixels wanted at ppu 2
    // and 20 drawn before, rasterPpu is 1, so a glyph image 10 pixels wide covers 10 units.
    const int raster = complete ? pixels : drawnPixels_;
    const float rasterPpu = complete ? ppu : ppu * static_cast<float>(raster) / static_cast<float>(pixels);
    for (const PlacedGlyph& g : layout.glyphs) {
        const Font::Glyph img = f.GetGlyph(g.codepoint, g.style, raster);
        if (img.size.x <= 0 || img.size.y <= 0) continue;
        const Rect quad{g.origin.x + img.offset.x / rasterPpu, g.origin.y + img.offset.y / rasterPpu,
                        img.size.x / rasterPpu, img.size.y / rasterPpu};
        mesh_.AddQuad(quad, img.uv, g.color * t);
    }
    // An incomplete mesh is rebuilt next frame.
    meshKey_ = complete ? MeshKey{KeyFor(&f, ppu), t, f.atlasGeneration()} : MeshKey{};
    meshText_ = text;
    if (complete) drawnPixels_ = pixels;
}

void Text::PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const {
    const std::shared_ptr<Font> f = activeFont();
    if (!f) return;
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    // The font in this key is not null, so it cannot equal the empty key BuildMesh leaves after an
    // incomplete mesh.
    const MeshKey key{KeyFor(f.get(), ppu), tint(), f->atlasGeneration()};
    if (!(key == meshKey_ && text == meshText_)) BuildMesh(*f, ppu);
    // mesh_ numbers its vertices from 0, so its indices shift by what the caller's mesh already
    // holds: after 4 vertices, index 0 becomes 4.
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), mesh_.vertices.begin(), mesh_.vertices.end());
    for (uint32_t i : mesh_.indices) mesh.indices.push_back(base + i);
}

std::shared_ptr<Texture> Text::mainTexture() const {
    const std::shared_ptr<Font> f = activeFont();
    return f ? f->atlas() : nullptr;
}

} // namespace engine
