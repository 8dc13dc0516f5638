/*
 * Turns UTF-8 into positioned glyphs in two stages. ParseRichText strips the tags it understands
 * and gives each remaining code point a colour and weight; LayoutText cuts those characters into
 * lines, drops lines that do not fit if asked to, and places the glyphs on baselines. Font metrics
 * are taken at st.size, so the rect must be in the same units, which is why Text::Layout scales it
 * first. No state is kept between calls.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` and moves past it.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    int extra = 0;
    uint32_t cp = 0, min = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
            // The byte that broke the sequence is not consumed but decoded on its own next: C3 41
            // gives U+FFFD, then 'A'.
            i = k;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    i = k;
    // Refuses overlong forms (C0 80 decodes to 0, below its min of 0x80), values past the Unicode
    // range and surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

bool StartsWith(std::string_view s, size_t at, std::string_view prefix) { return s.substr(at, prefix.size()) == prefix; }

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

} // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) out.push_back(NextCodepoint(utf8, i));
    return out;
}

std::vector<TextChar> ParseRichText(std::string_view s, const Color& color, bool bold, bool richText) {
    std::vector<TextChar> out;
    // The text's own colour stays at the bottom of the stack, so back() is valid even after stray
    // closing tags.
    std::vector<Color> colors{color};
    int boldDepth = 0;
    for (size_t i = 0; i < s.size();) {
        if (richText && s[i] == '<') {
            if (StartsWith(s, i, "<b>")) {
                ++boldDepth;
                i += 3;
                continue;
            }
            if (StartsWith(s, i, "</b>")) {
                boldDepth = std::max(0, boldDepth - 1);
                i += 4;
                continue;
            }
            if (StartsWith(s, i, "</color>")) {
                if (colors.size() > 1) colors.pop_back();
                i += 8;
                continue;
            }
            if (StartsWith(s, i, "<color=")) {
                const size_t close = s.find('>', i);
                if (close != std::string_view::npos) {
                    std::string_view value = s.substr(i + 7, close - i - 7);
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                        value = value.substr(1, value.size() - 2);
                    Color c;
                    if (Color::TryParseHtml(value, c)) {
                        colors.push_back(c);
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // A '<' that opens no valid tag also lands here: it alone is emitted, and the rest of the
        // tag follows as plain text.
        const uint32_t cp = NextCodepoint(s, i);
        if (cp == '\r') continue;
        out.push_back({cp, colors.back(), bold || boldDepth > 0});
    }
    return out;
}

TextLayout LayoutText(const std::vector<TextChar>& chars, const TextSettings& st, const Rect& rect) {
    TextLayout layout;
    Font* font = st.font;
    if (!font || chars.empty()) return layout;
    const auto style = [](const TextChar& c) { return c.bold ? FontStyle::Bold : FontStyle::Normal; };
    // Advance of chars[i] when it follows chars[i - 1] on the same line.
    const auto advance = [&](size_t i, bool first) {
        float a = font->Advance(chars[i].codepoint, style(chars[i]), st.size);
        if (!first) a += font->Kerning(chars[i - 1].codepoint, chars[i].codepoint, style(chars[i]), st.size);
        return a;
    };

    // Visual lines as [begin, end) ranges of chars.
    struct Range {
        size_t begin, end;
    };
    std::vector<Range> ranges;
    size_t start = 0;
    float pen = 0.0f;
    size_t lastSpace = SIZE_MAX;
    // Runs one step past the end to close the last line; text ending in a newline therefore gets
    // an empty last line.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i].codepoint == '\n') {
            ranges.push_back({start, i});
            start = i + 1;
            pen = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        float a = advance(i, i == start);
        // Spaces never force a break, and i > start keeps at least one character on a line however
        // narrow the rect. With advances of 10 and a width of 45, "ab cde" overflows at 'd' (40 +
        // 10): the line ends before the space, the space is dropped, and 'c' is measured again as
        // the start of the next line.
        if (st.wrap && i > start && !IsSpace(chars[i].codepoint) && pen + a > rect.width + 0.001f) {
            const bool atSpace = lastSpace != SIZE_MAX && lastSpace >= start;
            ranges.push_back({start, atSpace ? lastSpace : i});
            start = atSpace ? lastSpace + 1 : i;
            lastSpace = SIZE_MAX;
            pen = 0.0f;
            for (size_t k = start; k < i; ++k) pen += advance(k, k == start);
            a = advance(i, i == start);
        }
        if (IsSpace(chars[i].codepoint)) lastSpace = i;
        pen += a;
    }

    const float ascent = font->ascent(st.size), descent = font->descent(st.size);
    const float step = font->lineHeight(st.size) * st.lineSpacing;
    size_t count = ranges.size();
    // Lines go from the bottom whatever the alignment, possibly all of them. With ascent 12,
    // descent -4, step 20 and height 40, three lines need 56 and two need 36, so two stay.
    if (st.truncate)
        while (count > 0 && ascent - descent + static_cast<float>(count - 1) * step > rect.height + 0.01f) --count;
    ranges.resize(count);
    if (count == 0) return layout;

    const float block = ascent - descent + static_cast<float>(count - 1) * step;
    // y points up, so the block hangs down from top. Without truncation a taller block makes the
    // difference negative: block 56 in height 40, centred, starts 8 above the rect.
    const float top = rect.yMax() - (rect.height - block) * VerticalFraction(st.alignment);
    for (size_t l = 0; l < count; ++l) {
        const Range r = ranges[l];
        float width = 0.0f, x = 0.0f;
        for (size_t i = r.begin; i < r.end; ++i) {
            x += advance(i, i == r.begin);
            // Only a visible character extends the width, so trailing spaces do not shift centred
            // or right-aligned lines.
            if (!IsSpace(chars[i].codepoint)) width = x;
        }
        TextLine line;
        line.width = width;
        line.x = rect.x + (rect.width - width) * HorizontalFraction(st.alignment);
        line.baseline = top - ascent - static_cast<float>(l) * step;
        float penX = line.x;
        for (size_t i = r.begin; i < r.end; ++i) {
            const float a = advance(i, i == r.begin);
            // Kerning moves the pen before the glyph is placed, its own advance after; the stored
            // advance a is the sum of both.
            if (i > r.begin) penX += font->Kerning(chars[i - 1].codepoint, chars[i].codepoint, style(chars[i]), st.size);
            layout.glyphs.push_back({chars[i].codepoint, style(chars[i]), chars[i].color, {penX, line.baseline},
                                     a, static_cast<int>(l)});
            penX += font->Advance(chars[i].codepoint, style(chars[i]), st.size);
        }
        layout.lines.push_back(line);
    }
    return layout;
}

} // namespace engine
