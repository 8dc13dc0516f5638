/*
 * Checks scalar helpers for clamping, wrapping, easing, rounding and number formatting, mostly
 * through tables of inputs and expected results. Many rows sit on edges where implementations tend
 * to differ: reversed ranges, negative input, exact halves, empty ranges and values that are not
 * finite. Rounding to an integer and formatting as text treat halves differently, and each has its
 * own table.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace engine;

namespace {

// These checks run while compiling, so Clamp must stay constexpr. Arguments of one type keep it,
// and mixing int with float gives float.
static_assert(std::is_same_v<decltype(Mathf::Clamp(1, 0, 2)), int>);
static_assert(std::is_same_v<decltype(Mathf::Clamp(1.5f, 0, 1)), float>);
static_assert(Mathf::Clamp(5, 10, 0) == 10 && Mathf::Clamp(15, 10, 0) == 0, "no precondition on lo <= hi");

TEST(Mathf, ClampHasNoPrecondition)
{
    struct Case {
        float v, lo, hi, expect;
    };
    // The lower limit is tested first. With limits 10 and 0, the value 15 is not below 10 but is
    // above 0, so it reads 0; 5 is below 10 and reads 10.
    const Case cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10},
        // lo > hi: below lo reads lo, everything else reads hi.
        {5, 10, 0, 10}, {15, 10, 0, 0}, {-5, 10, 0, 10}, {10, 10, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Clamp(c.v, c.lo, c.hi), c.expect) << c.v << " in " << c.lo << ".." << c.hi;
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

TEST(Mathf, RepeatPingPongAndAngles)
{
    struct Case {
        float a, b, expect;
    };
    // The result takes the sign of the length, unlike the C++ remainder: -1 over 3 is -1 + 3 = 2.
    // An exact multiple gives 0, not the length.
    const Case repeat[] = {{-1, 3, 2}, {7, 3, 1}, {-3, 3, 0}, {0.5f, 1, 0.5f}, {-0.25f, 1, 0.75f}, {720, 360, 0}};
    for (const Case& c : repeat) EXPECT_FLOAT_EQ(Mathf::Repeat(c.a, c.b), c.expect) << c.a << " % " << c.b;

    // The value rises to the length and falls back, with a period of twice the length. For length
    // 2, 3 is one past the peak and reads 1; -1 wraps to 3 and also reads 1.
    const Case pingPong[] = {{3, 2, 1}, {5, 2, 1}, {-1, 2, 1}, {1.5f, 2, 1.5f}, {4, 2, 0}};
    for (const Case& c : pingPong) EXPECT_FLOAT_EQ(Mathf::PingPong(c.a, c.b), c.expect) << c.a;

    // Gives the shortest signed turn from the first angle to the second. From 10 to 350 is 340,
    // which becomes 340 - 360 = -20. A half turn reads +180 from either side, so -180 is not
    // returned.
    const Case delta[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180},
                          {0, 181, -179}, {720, 10, 10}, {-170, 170, -20}};
    for (const Case& c : delta) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.a, c.b), c.expect) << c.a << " -> " << c.b;

    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The remaining turn is 20, less than the allowed 30, so the target comes back as it was
    // given: 10, not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    // Interpolates from 350 along the 20 degree turn without wrapping the result. A factor of 3 is
    // limited to 1, which gives 370.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 3), 370);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 30), -10);
}

TEST(Mathf, LerpsAndEases)
{
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 5), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10, 0, 5), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 20), 1.0f);
    // An empty range would divide by zero; it yields 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);

    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // The curve is 3t^2 - 2t^3, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.25f), 3 * 0.0625f - 2 * 0.015625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 9), 4);

    EXPECT_EQ(Mathf::ExpEase(0, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::ExpEase(2, 0.5f), 1 - std::exp(-1.0f));
    // Two half steps cover what one whole step covers: frame-rate independent.
    const float half = Mathf::ExpEase(3, 0.05f);
    // After each half step the fraction (1 - half) of the distance is left, so two of them leave
    // its square.
    EXPECT_NEAR(1 - (1 - half) * (1 - half), Mathf::ExpEase(3, 0.1f), 1e-6f);
}

TEST(Mathf, SmoothDampSettlesWithoutOvershoot)
{
    float x = 0, velocity = 0;
    // Five seconds at 60 frames per second. The velocity is passed by reference and must be
    // carried from call to call, as it holds the state of the motion.
    for (int i = 0; i < 300; ++i) {
        x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, 1.0f / 60);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    float capped = 0, v2 = 0;
    capped = Mathf::SmoothDamp(capped, 100, v2, 0.1f, 0.1f, 5);
    // The last argument caps speed at 5, so in 0.1 s the value may not run off towards 100; the
    // bound of 1 is twice the capped travel.
    EXPECT_LE(capped, 5 * 0.1f * 2);
}

TEST(Mathf, RoundingHalvesToEven)
{
    struct Case {
        float v;
        int expect;
    };
    const Case cases[] = {{0.5f, 0},  {1.5f, 2},  {2.5f, 2},   {-0.5f, 0},  {-1.5f, -2}, {-2.5f, -2},
                          {3.5f, 4},  {0.49f, 0}, {0.51f, 1},  {-0.51f, -1}, {26.5f, 26}, {7, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.expect) << c.v;
        // Rounding -0.5 may give negative zero, which compares equal to 0 and passes.
        EXPECT_EQ(Mathf::Round(c.v), static_cast<float>(c.expect)) << c.v;
    }
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.2f), 2);
    // Floor goes down, not towards zero, so -0.5 becomes -1.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(1.9f), 1);
}

TEST(Mathf, SmallHelpers)
{
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // Close to zero the tolerance is below 1e-6, so a small value is still told apart from 0.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
    // Zero counts as positive.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Mathf::Abs(-3), 3);
    EXPECT_EQ(Mathf::Abs(-3.5f), 3.5f);
    EXPECT_EQ(Mathf::Min(2, 3.5f), 2.0f);
    EXPECT_EQ(Mathf::Max(2, 3), 3);
}

TEST(Mathf, FormatRoundsHalvesAwayFromZero)
{
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    // Rounding works on the shortest decimal text, not the stored binary value. The double nearest
    // 1.005 lies slightly below it and would otherwise print as 1.00. A carry may lengthen the
    // number, as 9.995 becoming 10.00 shows, and a negative count of decimals acts as 0.
    const Case cases[] = {
        {0.5, 0, "1"},         {1.5, 0, "2"},         {2.5, 0, "3"},       {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},    {1.005, 2, "1.01"},    {-0.125, 2, "-0.13"}, {9.995, 2, "10.00"},
        {99.5, 0, "100"},      {123.456, 1, "123.5"}, {0.1 + 0.2, 2, "0.30"}, {3, 2, "3.00"},
        {1234567, 0, "1234567"}, {1e-7, 3, "0.000"}, {0.4, 0, "0"},       {0.6, 0, "1"},
        // Nothing that rounds to zero keeps a minus sign.
        {-0.001, 2, "0.00"},   {-0.0, 0, "0"},        {-0.4, 0, "0"},      {-0.6, 0, "-1"},
        {2.5, -1, "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Format(c.v, c.decimals), c.text) << c.v << " with " << c.decimals;

    // Floats start from their own shortest text, so they read as written.
    EXPECT_EQ(Mathf::Format(1.005f, 2), "1.01");
    // Widened to double this float is about 2.67499995, which would round down to 2.67 if the
    // float's own text were not used.
    EXPECT_EQ(Mathf::Format(2.675f, 2), "2.68");
    EXPECT_EQ(Mathf::Format(0.35f, 1), "0.4");
    EXPECT_EQ(Mathf::Format(-0.0f, 2), "0.00");

    // Values that are not finite print as words, whatever the number of decimals.
    EXPECT_EQ(Mathf::Format(std::numeric_limits<double>::quiet_NaN(), 2), "NaN");
    EXPECT_EQ(Mathf::Format(std::numeric_limits<double>::infinity(), 2), "Infinity");
    EXPECT_EQ(Mathf::Format(-std::numeric_limits<float>::infinity(), 0), "-Infinity");
}

} // namespace
