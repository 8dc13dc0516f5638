/*
 * Pins down the conventions and edge cases of Quaternion: which way a positive angle turns, in
 * what order Euler angles combine, and what comes back for zero, parallel, opposite or
 * unnormalised input. The tests build rotations with the static factories, then apply them to
 * vectors or compare them with one another, often looping over a table of cases. Expected
 * directions in the look and from-to tests come from Vector3's own normalized() and Cross(), so a
 * change there can fail tests here. The tests share no mutable state and can run in any order.
 */
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include "MathTestUtil.h"

#include <cmath>

using namespace engine;

namespace {

// Sine 0.5 and cosine about 0.866 are the two components of a unit axis after a 30 degree turn.
const float s30 = std::sin(30.0f * Mathf::Deg2Rad);
const float c30 = std::cos(30.0f * Mathf::Deg2Rad);

struct TurnCase {
    const char* what;
    Quaternion rotation;
    Vector3 in;
    Vector3 out;
};

// Left-handed, x right, y up, z forward: these decide which way every yaw, pitch and roll turns.
TEST(QuaternionConvention, TurnsTheRightWay)
{
    // Traces of the three order cases: pitch takes forward to down and yaw leaves down alone; roll
    // takes up to left and yaw takes left to forward; roll takes right to up and pitch takes up to
    // forward. Swapped, they would end at right, left and up.
    const TurnCase cases[] = {
        {"yaw +90 turns forward to right", Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
        {"yaw +30 turns forward toward +x", Quaternion::AngleAxis(30, Vector3::up), Vector3::forward, {s30, 0, c30}},
        {"pitch +30 looks down", Quaternion::AngleAxis(30, Vector3::right), Vector3::forward, {0, -s30, c30}},
        {"roll +90 turns right to up", Quaternion::AngleAxis(90, Vector3::forward), Vector3::right, Vector3::up},
        {"Euler yaw 90", Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
        {"Euler pitch 90", Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},
        {"Euler roll 90", Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
        // Each of the next three comes out differently if the order of the pair is swapped.
        {"x before y", Quaternion::Euler(90, 90, 0), Vector3::forward, Vector3::down},
        {"z before y", Quaternion::Euler(0, 90, 90), Vector3::up, Vector3::forward},
        {"z before x", Quaternion::Euler(90, 0, 90), Vector3::right, Vector3::forward},
        {"Euler of a vector", Quaternion::Euler(Vector3(0, -90, 0)), Vector3::forward, Vector3::left},
        {"non-unit axis", Quaternion::AngleAxis(90, {0, 3, 0}), Vector3::forward, Vector3::right},
        {"zero axis is identity", Quaternion::AngleAxis(90, Vector3::zero), Vector3::forward, Vector3::forward},
    };
    for (const TurnCase& c : cases) EXPECT_TRUE(Near(c.rotation * c.in, c.out)) << c.what;
}

TEST(QuaternionConvention, EulerIsYawTimesPitchTimesRoll)
{
    // Euler takes its angles as x, y, z, but the product is written y, x, z. The rightmost factor
    // acts first, so roll comes before pitch and pitch before yaw.
    const Quaternion composed = Quaternion::AngleAxis(-35, Vector3::up) * Quaternion::AngleAxis(20, Vector3::right) *
                                Quaternion::AngleAxis(70, Vector3::forward);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(20, -35, 70), composed));
}

TEST(QuaternionConvention, CompositionAppliesRightOperandFirst)
{
    // Both rotations turn about all three axes, so a * b and b * a differ and a swapped product
    // cannot pass by luck.
    const Quaternion a = Quaternion::Euler(10, 80, -30);
    const Quaternion b = Quaternion::Euler(-60, 15, 45);
    const Vector3 v(0.3f, -1.2f, 2.0f);
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
}

struct LookCase {
    Vector3 forward;
    Vector3 up;
};

TEST(QuaternionLookRotation, AxesFollowForwardAndUp)
{
    // No forward here is parallel to its up, since the cross product below would then vanish. The
    // last row asks for a pure roll: up points right, so the local right axis ends up pointing
    // down.
    const LookCase cases[] = {
        {Vector3::forward, Vector3::up}, {Vector3::right, Vector3::up}, {{1, 0, 1}, Vector3::up},
        {{0, 1, 1}, Vector3::up},        {{0, -1, 0.5f}, Vector3::up}, {{-2, 3, -4}, {0, 5, 0}},
        {Vector3::forward, Vector3::right},
    };
    for (const LookCase& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 f = c.forward.normalized();
        // The up argument need not be perpendicular to forward, so the true axes are rebuilt from
        // it. For forward (0, 1, 1) and up (0, 1, 0), r is (1, 0, 0) and f x r is (0, 0.707,
        // -0.707).
        const Vector3 r = Vector3::Cross(c.up, f).normalized();
        EXPECT_TRUE(Near(q * Vector3::forward, f)) << c.forward;
        EXPECT_TRUE(Near(q * Vector3::right, r)) << c.forward;
        EXPECT_TRUE(Near(q * Vector3::up, Vector3::Cross(f, r))) << c.forward;
        EXPECT_GT(Vector3::Dot(q * Vector3::up, c.up), 0.0f) << c.forward;
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
}

TEST(QuaternionLookRotation, ZeroAndParallelForward)
{
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));

    // Here up x forward is zero and gives no sideways axis. Dividing by its length would give NaN,
    // hence the finite check before the direction check.
    const Vector3 parallel[] = {Vector3::down, Vector3::up, {0, 7, 0}};
    for (const Vector3& f : parallel) {
        const Quaternion q = Quaternion::LookRotation(f, Vector3::up);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) << f;
        EXPECT_TRUE(Near(q * Vector3::forward, f.normalized())) << f;
    }
    // Straight down is a plain pitch: no yaw sneaks in.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
}

TEST(QuaternionFromTo, TakesFromOntoTo)
{
    // The second row and the last pair are opposite directions, where the cross product is zero
    // and a turning axis has to be chosen. Covering all three main axes catches a fallback axis
    // that happens to be parallel to the input.
    const Vector3 pairs[][2] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, {1, 1, 0}},      {{2, 0, 0}, {0, 0, -3}},
        {Vector3::forward, Vector3::back},  {Vector3::up, Vector3::down},   {Vector3::right, Vector3::left},
        {{1, 2, 3}, {1, 2, 3}},             {{0.3f, -0.5f, 0.8f}, {-0.3f, 0.5f, -0.8f}},
    };
    for (const auto& p : pairs) {
        const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        // The squared length must stay 1, because a from-to quaternion of another length may scale
        // what it rotates.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * p[0].normalized(), p[1].normalized())) << p[0] << " -> " << p[1];
    }
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
}

TEST(QuaternionAngleAxis, ReadsBackInZeroTo360)
{
    struct Case {
        float angle;
        Vector3 axis;
        float expectAngle;
        Vector3 expectAxis;
    };
    // 270 and -90 about up are the same turn with opposite quaternion signs: w is cos(135°) =
    // -0.707 for the first and cos(-45°) = 0.707 for the second. The read-back keeps them apart,
    // as 270 about up and 90 about down. No turn at all has no axis of its own, and right is
    // expected.
    const Case cases[] = {
        {90, Vector3::up, 90, Vector3::up},
        {270, Vector3::up, 270, Vector3::up},
        {-90, Vector3::up, 90, Vector3::down},
        {45, {1, 1, 0}, 45, Vector3(1, 1, 0).normalized()},
        {0, Vector3::up, 0, Vector3::right},
    };
    for (const Case& c : cases) {
        float angle = -1;
        Vector3 axis;
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.expectAngle, 1e-3f) << c.angle;
        EXPECT_TRUE(Near(axis, c.expectAxis)) << c.angle;
    }
    float angle;
    Vector3 axis;
    // A w of -1 is also no rotation, but its half angle is 180 degrees, so both 0 and 360 are
    // acceptable. A NaN would fail both bounds.
    Quaternion(0, 0, 0, -1).ToAngleAxis(angle, axis);
    EXPECT_GE(angle, 0.0f);
    EXPECT_LE(angle, 360.0f);
}

TEST(QuaternionAngle, ZeroNearIdentityAndSignBlind)
{
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    // The half angle's cosine is about 1 - 4e-9, which a float rounds to 1, so the result has to
    // be exactly zero.
    EXPECT_EQ(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::up)), 0.0f);
    EXPECT_EQ(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f);
    // Near identity the cosine carries few useful digits (cos 0.5° is 0.99996), hence the wide
    // tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(1, Vector3::up)), 1.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::AngleAxis(60, Vector3::right) * q), 60.0f, 1e-2f);
    // The angle is the shorter way round: 360 - 270 = 90.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(270, Vector3::up)), 90.0f, 1e-2f);
}

TEST(QuaternionRotateTowards, StepsWithoutOvershoot)
{
    const Quaternion target = Quaternion::AngleAxis(90, Vector3::up);
    const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, target, 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, step), 30.0f, 1e-2f);
    EXPECT_TRUE(Near(step * Vector3::forward, Quaternion::AngleAxis(30, Vector3::up) * Vector3::forward));

    const Quaternion past = Quaternion::RotateTowards(Quaternion::identity, target, 200);
    EXPECT_TRUE(SameRotation(past, target, 1e-6f));

    Quaternion q = Quaternion::identity;
    // The steps reach 25, 50 and 75, and the fourth has only 15 degrees left. It must land on the
    // target exactly, so that callers can loop until the angle is zero.
    for (int i = 0; i < 4; ++i) q = Quaternion::RotateTowards(q, target, 25);
    EXPECT_EQ(Quaternion::Angle(q, target), 0.0f);
}

TEST(QuaternionInterpolation, ClampsAndTakesShortArc)
{
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
    using Interp = Quaternion (*)(const Quaternion&, const Quaternion&, float);
    // Halfway between two rotations, a normalised Lerp and a Slerp agree by symmetry, so one set
    // of expectations serves both functions.
    const Interp clamped[] = {&Quaternion::Slerp, &Quaternion::Lerp};
    for (Interp f : clamped) {
        EXPECT_TRUE(SameRotation(f(a, b, -1), a));
        EXPECT_TRUE(SameRotation(f(a, b, 2), b));
        EXPECT_TRUE(SameRotation(f(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up)));
        // 270 about up is -90 the short way.
        EXPECT_TRUE(SameRotation(f(a, Quaternion::AngleAxis(270, Vector3::up), 0.5f),
                                 Quaternion::AngleAxis(-45, Vector3::up)));
    }
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::AngleAxis(180, Vector3::up)));
    // Away from the midpoint the two part: a normalised straight blend would give about 21.6
    // degrees here, not 22.5.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::up)));
}

TEST(QuaternionEuler, RoundTripsThroughEulerAngles)
{
    // Pitch stops at 80 either way, because at 90 yaw and roll turn about the same line and cannot
    // be read back separately.
    const float xs[] = {-80, -45, -10, 0, 10, 45, 80};
    const float ys[] = {-170, -90, 0, 30, 90, 179, 270};
    const float zs[] = {-120, 0, 60, 180};
    for (float x : xs)
        for (float y : ys)
            for (float z : zs) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.eulerAngles();
                const Vector3 input(x, y, z);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    EXPECT_LT(e[i], 360.0f);
                    // Angles are compared modulo 360, as the read-back is never negative: an input
                    // of -80 comes back as 280.
                    EXPECT_NEAR(Mathf::DeltaAngle(e[i], input[i]), 0.0f, 0.05f) << input << " read " << e;
                }
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << input;
            }
}

TEST(QuaternionEuler, StraightDownPitchGivesYawOnly)
{
    // With pitch at 90, a roll of 20 undoes 20 of the yaw, so this is the same rotation as (90,
    // 10, 0). The read-back puts the whole turn into yaw and leaves roll at exactly zero.
    const Quaternion q = Quaternion::Euler(90, 30, 20);
    const Vector3 e = q.eulerAngles();
    EXPECT_NEAR(e.x, 90.0f, 0.1f);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
    EXPECT_TRUE(Near(Quaternion::Euler(-90, 0, 0).eulerAngles(), {270, 0, 0}, 0.1f));
}

TEST(Quaternion, InverseUndoesAndEqualityIsSignBlind)
{
    const Quaternion q = Quaternion::Euler(33, -71, 12);
    const Vector3 v(1, 2, 3);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity);
    EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
    // Equality has to absorb the rounding in q * Inverse(q) above, yet still tell apart rotations
    // one degree from each other.
    EXPECT_NE(q, Quaternion::AngleAxis(1, Vector3::up) * q);
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity);
    EXPECT_NEAR(Quaternion::Dot(Quaternion(1, 2, 3, 4).normalized(), Quaternion(1, 2, 3, 4).normalized()), 1.0f,
                1e-6f);
}

} // namespace
