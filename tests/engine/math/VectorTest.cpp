/*
 * Checks the arithmetic, tolerances and sign conventions of Vector2, Vector3 and Vector4. A few
 * properties of Vector3 are asserted at compile time; the rest run as independent tests, several
 * of them looping over a table of inputs and expected results. Much of the weight is on the edges:
 * vectors too short to normalise, zero normals, and interpolation factors outside 0 to 1.
 */
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include "MathTestUtil.h"

#include <cmath>

using namespace engine;

namespace {

static_assert(Vector3::forward.z == 1.0f && Vector3::zero.x == 0.0f, "constants usable in constant expressions");
// The cross product fixes the handedness: forward x right is up, and swapping the operands flips
// the sign. These asserts also need Cross and == to stay constexpr, or the build stops.
static_assert(Vector3::Cross(Vector3::forward, Vector3::right) == Vector3::up, "left-handed cross");
static_assert(Vector3::Cross(Vector3::up, Vector3::forward) == Vector3::right, "right = up x forward");

TEST(Vector3, NormalizedOfTinyVectorIsZero)
{
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized().x, 0.0f);
    // A length of exactly 1e-5 still counts as zero, while 2e-5 on the next line normalises to
    // full length. The cut-off lies between them.
    EXPECT_EQ(Vector3(0, 1e-5f, 0).normalized().y, 0.0f);
    EXPECT_TRUE(Near(Vector3(2e-5f, 0, 0).normalized(), Vector3::right, 1e-6f));
    Vector3 v(3, 0, 4);
    v.Normalize();
    EXPECT_TRUE(Near(v, {0.6f, 0, 0.8f}, 1e-6f));
}

TEST(Vector3, EqualityTolerance)
{
    struct Case {
        Vector3 a, b;
        bool equal;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{0, 0, 0}, {0, 0, 9e-6f}, true},      // squared distance 8.1e-11
        {{0, 0, 0}, {0, 0, 2e-5f}, false},     // 4e-10
        {{5, 5, 5}, {5, 5.001f, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a << " vs " << c.b;
        // Inequality must be the exact opposite of equality, also for values inside the tolerance.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Vector3, AnglesAndTheirSign)
{
    struct Case {
        Vector3 from, to, axis;
        float signedAngle;
    };
    // The two vectors give the size of the angle and the axis gives its sign, so turning the axis
    // over flips the sign. The axis length does not matter, as (0, 2, 0) shows. For opposite
    // vectors the cross product is zero and has no sign to offer; the expected answer is +180.
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90},    // positive yaw turns +z toward +x
        {Vector3::forward, Vector3::left, Vector3::up, -90},
        {Vector3::forward, Vector3::right, Vector3::down, -90},
        {Vector3::right, Vector3::forward, Vector3::up, -90},
        {Vector3::forward, Vector3::down, Vector3::right, 90},  // positive pitch looks down
        {Vector3::forward, {1, 0, 1}, Vector3::up, 45},
        {{0, 0, 5}, {-3, 0, 3}, {0, 2, 0}, -45},
        {Vector3::forward, Vector3::back, Vector3::up, 180},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f) << c.from << " " << c.to;
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.signedAngle), 1e-3f);
    }
    // A zero vector has no direction, and its angle is defined as 0 rather than NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
}

TEST(Vector3, ProjectionsAndMoves)
{
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up), {1, 0, 3}));
    // The normal need not be unit length: the dot product is 10 and the squared length 25, so 10 /
    // 25 x 5 = 2 is taken off y. A zero normal, two lines below, leaves the vector unchanged.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 1, 0}, {1, 1, 0}), Vector3::zero));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 1, 0}, Vector3::zero), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::Project({2, 3, 0}, {0, 4, 0}), {0, 3, 0}));

    struct Move {
        Vector3 from, to;
        float maxDistance;
        Vector3 expect;
    };
    // In the last row the distance is 5, so a step of 2.5 goes halfway. The third row starts on
    // its target, where dividing by the distance would fail.
    const Move moves[] = {
        {Vector3::zero, {10, 0, 0}, 3, {3, 0, 0}},
        {Vector3::zero, {10, 0, 0}, 20, {10, 0, 0}},
        {{1, 1, 1}, {1, 1, 1}, 5, {1, 1, 1}},
        {{0, 0, 0}, {3, 4, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},
    };
    for (const Move& m : moves) EXPECT_TRUE(Near(Vector3::MoveTowards(m.from, m.to, m.maxDistance), m.expect));
}

TEST(Vector3, ClampedLerpAndHelpers)
{
    const Vector3 a(0, 0, 0), b(10, -10, 2);
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 2), b));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, -1), a));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, 2), {20, -20, 4}));
    // The length is 10 and is cut to 5 by halving the vector; the shorter one below is left alone.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 1, 0}, 5), {0, 1, 0}));
    // The dot product with the normal is -1, and taking off twice that much of the normal turns y
    // from -1 to 1.
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::Scale({1, 2, 3}, {2, 3, 4}), {2, 6, 12}));
    EXPECT_TRUE(Near(Vector3::Min({1, 5, -2}, {3, 0, -1}), {1, 0, -2}));
    EXPECT_TRUE(Near(Vector3::Max({1, 5, -2}, {3, 0, -1}), {3, 5, -1}));
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    Vector3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v[0] + v[1] + v[2], 11.0f);
}

TEST(Vector2, AnglesAndConversions)
{
    // In the plane, counter-clockwise is positive, so right to up is +90.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-3f);
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero);
    EXPECT_TRUE(Vector2(Vector3(1, 2, 3)) == Vector2(1, 2));
    EXPECT_TRUE(Near(Vector3(Vector2(4, 5)), {4, 5, 0}));
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {0, 10}, 4) == Vector2(0, 4));
    EXPECT_TRUE(Vector2::Lerp({0, 0}, {2, 2}, 3) == Vector2(2, 2));
}

TEST(Vector4, BasicsAndNormalize)
{
    EXPECT_EQ(Vector4(1e-6f, 0, 0, 0).normalized(), Vector4::zero);
    EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).magnitude(), 2.0f);
    EXPECT_TRUE(Near(Vector4(Vector3(1, 2, 3), 4).xyz(), {1, 2, 3}));
    EXPECT_EQ(Vector4::Lerp(Vector4::zero, Vector4::one, 5), Vector4::one);
}

} // namespace
