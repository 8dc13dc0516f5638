#include "engine/ui/Text.h"

#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Font> Text::activeFont() const { return font ? font : Font::Default(); }

TextLayout Text::Layout(float pixelsPerUnit) const {
    const std::shared_ptr<Font> f = activeFont();
    if (!f || text.empty()) return {};
    // Lay out at the whole pixel size the glyphs are rasterised at, then back to units.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    const float pixels = std::max(1.0f, std::round(static_cast<float>(fontSize) * ppu));
    const Rect r = rectTransform()->rect();
    const LayoutKey key{text,      f.get(),     fontSize, fontStyle, alignment, horizontalOverflow, verticalOverflow,
                        lineSpacing, supportRichText, color, r,     ppu};
    if (key == cachedKey_) return cachedLayout_;
    TextSettings st;
    st.font = f.get();
    st.size = pixels;
    st.alignment = alignment;
    st.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    st.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    st.lineSpacing = lineSpacing;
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
    cachedKey_ = key;
    cachedLayout_ = layout;
    return layout;
}

void Text::PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const {
    const std::shared_ptr<Font> f = activeFont();
    if (!f) return;
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * ppu)));
    const Color t = tint();
    const TextLayout layout = Layout(ppu);
    // Rasterise first: the atlas may grow meanwhile, and uvs must all refer to the final one.
    for (const PlacedGlyph& g : layout.glyphs) f->GetGlyph(g.codepoint, g.style, pixels);
    for (const PlacedGlyph& g : layout.glyphs) {
        const Font::Glyph img = f->GetGlyph(g.codepoint, g.style, pixels);
        if (img.size.x <= 0 || img.size.y <= 0) continue;
        const Rect quad{g.origin.x + img.offset.x / ppu, g.origin.y + img.offset.y / ppu, img.size.x / ppu, img.size.y / ppu};
        mesh.AddQuad(quad, img.uv, g.color * t);
    }
}

std::shared_ptr<Texture> Text::mainTexture() const {
    const std::shared_ptr<Font> f = activeFont();
    return f ? f->atlas() : nullptr;
}

} // namespace engine
