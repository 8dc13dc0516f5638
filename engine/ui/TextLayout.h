#pragma once
// Text layout: rich-text parsing, line breaking and alignment, independent of drawing.
//
// Rich text understands <color=#RRGGBB> (or #RRGGBBAA) ... </color> and <b> ... </b>, nested;
// any other tag is plain text. Input is UTF-8; malformed bytes read as U+FFFD.

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextAnchor.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct TextChar {
    uint32_t codepoint = 0;
    Color color;
    bool bold = false;
};

// Characters with their run colour and weight; `color` and `bold` are the text's own.
std::vector<TextChar> ParseRichText(std::string_view utf8, const Color& color, bool bold, bool richText);
std::vector<uint32_t> DecodeUtf8(std::string_view utf8);

struct TextSettings {
    Font* font = nullptr;
    // Em size in layout units.
    float size = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Break lines at the rect's width (at spaces; inside a word too long for a line).
    bool wrap = true;
    // Drop the lines that do not fit the rect's height.
    bool truncate = true;
    // Multiplies the font's line height.
    float lineSpacing = 1.0f;
};

struct PlacedGlyph {
    uint32_t codepoint = 0;
    FontStyle style = FontStyle::Normal;
    Color color;
    // Pen position on the baseline, in the rect's space.
    Vector2 origin;
    float advance = 0.0f;
    int line = 0;
};

struct TextLine {
    // Left end of the line's ink (its pen start), its width without trailing spaces, baseline.
    float x = 0.0f;
    float width = 0.0f;
    float baseline = 0.0f;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
};

TextLayout LayoutText(const std::vector<TextChar>& chars, const TextSettings& settings, const Rect& rect);

} // namespace engine
