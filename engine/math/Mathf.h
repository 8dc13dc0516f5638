#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

// Scalar helpers. Angles are in degrees unless a name says otherwise.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive float (a denormal); the floor of Approximately's tolerance.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Returns lo when v < lo, else hi when v > hi, else v. There is no precondition: with lo > hi the
    // result is lo for v < lo and hi otherwise. Mixed argument types meet in their common type, so
    // Clamp(f, 0, 1) is a float clamp and Clamp(i, 0, 9) an int clamp.
    template <class T, class L, class H>
        requires std::is_arithmetic_v<T> && std::is_arithmetic_v<L> && std::is_arithmetic_v<H>
    static constexpr std::common_type_t<T, L, H> Clamp(T v, L lo, H hi)
    {
        using C = std::common_type_t<T, L, H>;
        if (C(v) < C(lo)) return C(lo);
        if (C(v) > C(hi)) return C(hi);
        return C(v);
    }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    template <class A, class B>
        requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
    static constexpr std::common_type_t<A, B> Min(A a, B b)
    {
        using C = std::common_type_t<A, B>;
        return C(a) < C(b) ? C(a) : C(b);
    }
    template <class A, class B>
        requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
    static constexpr std::common_type_t<A, B> Max(A a, B b)
    {
        using C = std::common_type_t<A, B>;
        return C(a) > C(b) ? C(a) : C(b);
    }
    static constexpr float Abs(float v) { return v < 0.0f ? -v : v; }
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
    // 1 for v >= 0 (zero included), -1 otherwise.
    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    // t is clamped to 0..1.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where v lies between a and b, clamped to 0..1; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float v)
    {
        return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
    }
    // Shortest way round from a to b (degrees), t clamped.
    static float LerpAngle(float a, float b, float t);

    // Wraps t into 0..length (t = -1, length = 3 gives 2).
    static float Repeat(float t, float length);
    // Goes 0..length..0 as t grows.
    static float PingPong(float t, float length);
    // Shortest difference target - current in -180..180 degrees.
    static float DeltaAngle(float current, float target);

    // Moves by at most maxDelta and never past target.
    static float MoveTowards(float current, float target, float maxDelta);
    // MoveTowards the shortest way round, in degrees.
    static float MoveTowardsAngle(float current, float target, float maxDelta);

    // Hermite ease from `from` to `to` with weight 3t^2 - 2t^3, t clamped to 0..1.
    static constexpr float SmoothStep(float from, float to, float t)
    {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return from + (to - from) * t;
    }
    // Critically damped spring towards target reaching it in about smoothTime seconds; updates
    // velocity (units/s). The speed is capped at maxSpeed.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Infinity);

    // Fraction of the remaining distance to cover this frame for an exponential ease of rate k (1/s):
    // 1 - e^(-k*dt). Frame-rate independent, unlike a fixed lerp factor.
    static float ExpEase(float k, float dt) { return 1.0f - std::exp(-k * dt); }

    // Nearest whole number; halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
    static float Round(float v);
    static int RoundToInt(float v) { return static_cast<int>(Round(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }

    // True when a and b differ by less than a millionth of the larger magnitude (or a few denormals
    // near zero).
    static bool Approximately(float a, float b)
    {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

    // Fixed-point text with `decimals` digits after the point ("0", "0.00" patterns). The number is
    // first written as its shortest exact decimal text, and that text is rounded with halves away
    // from zero, so 0.125 -> "0.13", 2.5 -> "3", -2.5 -> "-3" and 1.005 -> "1.01" although 1.005 is
    // stored a little below. The float overload starts from the float's own shortest text, so a float
    // reads as it was written. A result that rounds to zero never carries a minus sign. NaN gives
    // "NaN", infinities "Infinity" / "-Infinity"; decimals below 0 count as 0.
    static std::string Format(double value, int decimals);
    static std::string Format(float value, int decimals);
};

} // namespace engine
