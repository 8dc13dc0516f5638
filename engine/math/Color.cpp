/*
 * Blends colours and converts them between RGB, HSV and hex text. The hex routines go through
 * Color32, so they work in whole bytes.
 */
#include "engine/math/Color.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v)
{
    const float hi = std::max({rgb.r, rgb.g, rgb.b});
    const float lo = std::min({rgb.r, rgb.g, rgb.b});
    const float delta = hi - lo;
    v = hi;
    // Greys and black have no hue, and returning here keeps both divisions below away from zero.
    if (hi <= 0.0f || delta <= 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = delta / hi;
    // Hue in sixths of the circle: the largest channel sets the base (0 red, 2 green, 4 blue) and
    // the other two shift it by up to 1 either way.
    float sector;
    if (rgb.r == hi)
        sector = (rgb.g - rgb.b) / delta;
    else if (rgb.g == hi)
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    else
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    h = sector / 6.0f;
    // Hues between magenta and red come out negative: magenta gives -1/6, which wraps to 5/6.
    if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr)
{
    h = Mathf::Repeat(h, 1.0f);
    // Repeat can return exactly 1, which is the same hue as 0.
    if (h >= 1.0f) h = 0.0f;
    s = Mathf::Clamp01(s);
    v = std::max(v, 0.0f);
    if (!hdr) v = std::min(v, 1.0f);

    // The whole part picks the sector and the rest the position in it: h = 0.25 with s = v = 1
    // gives 1.5, so sector 1, f = 0.5, q = 0.5 and colour (0.5, 1, 0).
    const float h6 = h * 6.0f;
    const int sector = static_cast<int>(std::floor(h6));
    const float f = h6 - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
    }
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool Color::TryParseHtml(std::string_view text, Color& out)
{
    if (text.empty() || text.front() != '#') return false;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts opaque and is overwritten only by the eight-digit form.
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        // "#FF8000" decodes to 255, 128, 0.
        channels[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    out = Color32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Alpha is dropped. A channel of 0.5 rounds to byte 128 and prints as "80".
std::string Color::ToHtmlRGB(const Color& c)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const Color32 b(c);
    std::string out;
    for (uint8_t channel : {b.r, b.g, b.b}) {
        out += digits[channel >> 4];
        out += digits[channel & 15];
    }
    return out;
}

} // namespace engine
