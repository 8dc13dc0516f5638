/*
 * Implements the scalar helpers that wrap values and angles, move or ease towards a target, round,
 * and format numbers as text. The angle functions build on Repeat through DeltaAngle, and both
 * Format overloads share one template that rounds decimal text rather than the binary value.
 */
#include "engine/math/Mathf.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace engine {

float Mathf::Repeat(float t, float length)
{
    // floor makes negative t wrap upwards. The clamp absorbs rounding error, so length itself can
    // be returned; a length of 0 gives NaN.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 is 1 past the peak and gives 2.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the raw 340 becomes -20. An exact half turn stays +180.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t)
{
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    // Returning target itself lands exactly on it, with no rounding residue.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta)
{
    const float delta = DeltaAngle(current, target);
    // Gives target as passed in, not a full turn away: 350 towards 10 with maxDelta 30 returns 10,
    // not 370. A maxDelta of exactly 20 falls through and returns 370, the same angle.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed)
{
    // Leaves velocity untouched and keeps the division by deltaTime below valid.
    if (deltaTime <= 0.0f) return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    // Pade approximation of e^(-omega dt), good for the step sizes a frame has.
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = goal + (change + temp) * decay;

    // Never overshoot the real target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        // result equals target by now, so the velocity becomes 0 and the spring rests.
        velocity = (result - target) / deltaTime;
    }
    return result;
}

float Mathf::Round(float v)
{
    // For an infinity, v - f would be NaN.
    if (!std::isfinite(v)) return v;
    const float f = std::floor(v);
    const float frac = v - f;
    if (frac < 0.5f) return f;
    if (frac > 0.5f) return f + 1.0f;
    // Only exact halves get here: -2.5 has floor -3, which is odd, so the result is -2.
    return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
}

namespace {

// Rounds the shortest decimal text of a finite number (fixed notation, as to_chars writes it) to
// `decimals` places, halves away from zero.
std::string RoundDecimalText(std::string_view text, int decimals)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    std::string whole(text.substr(0, point));
    std::string frac = point == std::string_view::npos ? std::string() : std::string(text.substr(point + 1));

    const size_t keep = static_cast<size_t>(decimals);
    // The first dropped digit alone decides: 1.005 to 2 places drops a 5 and becomes 1.01.
    const bool roundUp = frac.size() > keep && frac[keep] >= '5';
    // Cuts extra digits or pads with zeros, so 2 to 2 places reads "2.00".
    frac.resize(keep, '0');

    if (roundUp) {
        // Carry through the kept digits, fraction first.
        std::string digits = whole + frac;
        // 9.99 to 1 place keeps "99", which carries to "00" and gains a leading 1; "100" then
        // splits into "10" and "0".
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0)
            ++digits[i];
        else
            digits.insert(digits.begin(), '1');
        whole = digits.substr(0, digits.size() - keep);
        frac = digits.substr(digits.size() - keep);
    }

    const bool allZero = whole.find_first_not_of('0') == std::string::npos &&
                         frac.find_first_not_of('0') == std::string::npos;
    std::string out;
    // Tested after rounding, so -0.001 to 2 places gives "0.00".
    if (negative && !allZero) out += '-';
    out += whole.empty() ? "0" : whole;
    if (keep > 0) {
        out += '.';
        out += frac;
    }
    return out;
}

template <class F>
std::string FormatFloating(F value, int decimals)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    // Fixed notation of a double can take over 300 characters, at either end of its range.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return "NaN";
    return RoundDecimalText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)), decimals);
}

} // namespace

std::string Mathf::Format(double value, int decimals) { return FormatFloating(value, decimals); }

// Widening to double first would expose the stored 1.00499999..., and 1.005f to 2 places would
// read "1.00" instead of "1.01".
std::string Mathf::Format(float value, int decimals) { return FormatFloating(value, decimals); }

} // namespace engine
