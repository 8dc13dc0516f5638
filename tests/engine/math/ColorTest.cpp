/*
 * Checks colour conversions to and from HSV, bytes and HTML text, along with arithmetic and
 * equality. Results that pass through floating-point conversion are compared with a tolerance,
 * while the arithmetic tests use the type's own equality, whose narrow margin is itself tested.
 * Alpha takes part in both comparisons.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace engine;

namespace engine {
// Declared in the namespace of Color so that the test library finds it by argument-dependent
// lookup when it prints a failure.
inline std::ostream& operator<<(std::ostream& os, const Color& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
} // namespace engine

namespace {

bool NearColor(const Color& a, const Color& b, float tolerance = 1e-4f)
{
    const Color d = a - b;
    // Compares squared lengths over all four channels, which avoids a square root.
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a <= tolerance * tolerance;
}

TEST(Color, RgbToHsvTable)
{
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn. For (1, 0, 0.5) red is largest and the offset is (0 - 0.5)
    // / 6 = -1/12, which wraps to 11/12. For (0.5, 0.25, 0.25) saturation is (0.5 - 0.25) / 0.5 =
    // 0.5.
    const Case cases[] = {
        {Color::red, 0, 1, 1},           {Color::green, 1.0f / 3, 1, 1},    {Color::blue, 2.0f / 3, 1, 1},
        {{1, 1, 0}, 1.0f / 6, 1, 1},     {Color::magenta, 5.0f / 6, 1, 1},  {{1, 0, 0.5f}, 11.0f / 12, 1, 1},
        {{0.5f, 0.25f, 0.25f}, 0, 0.5f, 0.5f},
        // Greys and black: hue and saturation read 0.
        {Color::gray, 0, 0, 0.5f},       {Color::black, 0, 0, 0},           {Color::white, 0, 0, 1},
    };
    for (const Case& c : cases) {
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
    }
}

TEST(Color, HsvRoundTrip)
{
    const Color colors[] = {{0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.3f}, {0.05f, 0.8f, 0.05f}, {0.7f, 0.7f, 0.2f},
                            {0.3f, 0.3f, 0.3f}, {0, 0, 0},          {1, 0.5f, 0},          {0.5f, 0, 1}};
    for (const Color& c : colors) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        // The greys lose their hue on the way, yet come back intact because a saturation of 0
        // makes hue irrelevant.
        EXPECT_TRUE(NearColor(Color::HSVToRGB(h, s, v), c)) << c;
    }
    EXPECT_TRUE(NearColor(Color::HSVToRGB(1, 1, 1), Color::red));          // hue wraps
    EXPECT_TRUE(NearColor(Color::HSVToRGB(-1.0f / 3, 1, 1), Color::blue));
    // The last argument decides whether a value above 1 survives; with false it is limited to 1.
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0, 0, 2, true), {2, 2, 2, 1}));
    EXPECT_TRUE(NearColor(Color::HSVToRGB(0, 0, 2, false), Color::white));
}

TEST(Color, ByteConversionRoundsToNearest)
{
    struct Case {
        float f;
        uint8_t byte;
    };
    // Input is limited to 0..1 and then scaled by 255: 0.5 gives 127.5 and rounds up to 128, while
    // 0.499 gives 127.2 and rounds down to 127.
    const Case cases[] = {{0, 0}, {1, 255}, {0.5f, 128}, {0.2f, 51}, {1.2f, 255}, {-1, 0}, {0.499f, 127}};
    for (const Case& c : cases) EXPECT_EQ(Color32(Color(c.f, c.f, c.f, c.f)).r, c.byte) << c.f;
    EXPECT_TRUE(NearColor(Color(Color32(51, 0, 255, 128)), {0.2f, 0, 1, 128 / 255.0f}));
}

TEST(Color, HtmlParseAndPrint)
{
    Color c;
    ASSERT_TRUE(Color::TryParseHtml("#FF8000", c));
    EXPECT_TRUE(NearColor(c, {1, 128 / 255.0f, 0, 1}));
    ASSERT_TRUE(Color::TryParseHtml("#ff800080", c));
    EXPECT_TRUE(NearColor(c, {1, 128 / 255.0f, 0, 128 / 255.0f}));

    // A leading # and exactly six or eight hex digits are required; these cases break one or more
    // of those rules.
    const char* bad[] = {"FF8000", "#FF80", "#GG0000", "", "#", "#FF8000F", "#FF8000FF00"};
    for (const char* text : bad) {
        // Preset to a known colour, because a failed parse must leave the caller's value alone.
        Color untouched = Color::cyan;
        EXPECT_FALSE(Color::TryParseHtml(text, untouched)) << text;
        EXPECT_EQ(untouched, Color::cyan) << text;
    }
    // Alpha is not printed, and 0.5 rounds to 128, which is 80 in hex.
    EXPECT_EQ(Color::ToHtmlRGB({1, 0.5f, 0, 0.2f}), "FF8000");
    EXPECT_EQ(Color::ToHtmlRGB(Color::black), "000000");
}

TEST(Color, ArithmeticLerpAndEquality)
{
    EXPECT_EQ(Color(0, 0, 0, 0), Color(0, 0, 0, 5e-6f));   // squared difference 2.5e-11
    EXPECT_NE(Color(0, 0, 0, 0), Color(0, 0, 0, 2e-5f));   // 4e-10
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2), Color::white);
    EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color(1, 1, 1, 1), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color(0.5f, 1, 0.2f, 1) * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.25f, 0.5f, 0.1f, 0.5f));
    // Scaling and subtraction act on alpha too, so opaque white minus opaque red has alpha 0.
    EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::white - Color::red, Color(0, 1, 1, 0));
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::green.grayscale(), 0.587f, 1e-6f);
    EXPECT_EQ(Color::gray, Color::grey);
}

} // namespace
