#pragma once
// Text: a string drawn in the element's rect with a font (the built-in one when unset).
//
// fontSize is the em size in canvas units; glyphs are rasterised at the size they cover on the
// screen. alignment places the lines (upper/middle/lower × left/centre/right);
// horizontalOverflow Wrap breaks lines at the rect's width, Overflow lets them run on;
// verticalOverflow Truncate drops lines that do not fit the height, Overflow keeps them. Rich
// text (supportRichText) colours runs with <color=#RRGGBB>…</color> and bolds them with
// <b>…</b>; other tags show as text. No best fit: the size is what is set.

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

#include <memory>
#include <string>

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool supportRichText = true;

    // The font drawn with: `font`, else the built-in one (null when neither is available).
    std::shared_ptr<Font> activeFont() const;
    // Lines and glyph positions in the element's own space, laid out at `pixelsPerUnit` screen
    // pixels per unit (1: canvas units as they are).
    TextLayout Layout(float pixelsPerUnit = 1.0f) const;

    void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const override;
    std::shared_ptr<Texture> mainTexture() const override;

private:
    // What a layout is made from, but the string: texts are drawn every frame, rarely changed.
    struct LayoutKey {
        const Font* font = nullptr;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        float lineSpacing = 1.0f;
        bool richText = true;
        Color color;
        Rect rect;
        float pixelsPerUnit = 0.0f;
        bool operator==(const LayoutKey&) const = default;
    };
    // The mesh also depends on the tint and on which atlas the uvs point into.
    struct MeshKey {
        LayoutKey layout;
        Color tint;
        uint64_t atlasGeneration = 0;
        bool operator==(const MeshKey&) const = default;
    };
    LayoutKey KeyFor(const Font* font, float pixelsPerUnit) const;
    void BuildMesh(Font& font, float pixelsPerUnit) const;

    mutable std::string layoutText_, meshText_;
    mutable LayoutKey layoutKey_;
    mutable TextLayout layout_;
    mutable MeshKey meshKey_;
    mutable int drawnPixels_ = 0; // glyph pixel size of the last complete mesh (0: none yet)
    mutable UIMesh mesh_;
};

} // namespace engine
