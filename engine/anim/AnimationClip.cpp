/*
 * Stores a clip's keys per bone and turns playing time into a pose value for one channel. The key
 * adders clamp the time and insert in sorted order, which the binary search in the sampling path
 * relies on. A caller first maps its seconds through LocalTime, then passes the result to a
 * sampler, which finds the surrounding keys and interpolates.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A positive length keeps the fmod in LocalTime, and divisions by the length elsewhere, defined.
constexpr float kMinLength = 1e-3f;

// The keys around clip time t and the fraction between them. For a looping clip the segment after
// the last key runs to the first key at `length`.
struct Segment {
    // Equal indices mean a single key is held and f is ignored.
    size_t a = 0, b = 0;
    float f = 0;
};

template <class Key>
Segment FindSegment(const std::vector<Key>& keys, float t, float length, bool loop) {
    const size_t n = keys.size();
    if (n == 1) return {};
    if (t <= keys.front().time) {
        // With length 1 and keys at 0.2 and 0.9, the wrapped segment spans 0.3; t = 0.1 lies 0.2
        // into it, so f is about 0.67.
        if (!loop || keys.front().time <= 0.0f) return {0, 0, 0};
        // Before the first key of a loop: coming round from the last key.
        const float span = keys.front().time + (length - keys.back().time);
        const float into = t + (length - keys.back().time);
        return {n - 1, 0, span > 0 ? into / span : 0.0f};
    }
    if (t >= keys.back().time) {
        if (!loop) return {n - 1, n - 1, 0};
        const float span = (length - keys.back().time) + keys.front().time;
        return {n - 1, 0, span > 0 ? (t - keys.back().time) / span : 0.0f};
    }
    // Here t lies strictly between the first and last key times, so b is at least 1 and a valid
    // index.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const size_t b = static_cast<size_t>(it - keys.begin());
    const size_t a = b - 1;
    const float span = keys[b].time - keys[a].time;
    return {a, b, span > 0 ? (t - keys[a].time) / span : 0.0f};
}

template <class Key, class Value>
void Insert(std::vector<Key>& keys, float time, const Value& value) {
    // Inserting at the first key not earlier than `time` keeps the list sorted.
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float v) { return k.time < v; });
    if (it != keys.end() && std::fabs(it->time - time) < 1e-6f) {
        it->value = value;
        return;
    }
    keys.insert(it, Key{time, value});
}

} // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::max(length, kMinLength)), loop_(loop) {}

// The reference lasts only until another curve is added, so callers use it at once.
BoneCurve& AnimationClip::CurveFor(std::string_view bone) {
    for (auto& c : curves_)
        if (c.bone == bone) return c;
    curves_.push_back(BoneCurve{std::string(bone), {}, {}});
    return curves_.back();
}

void AnimationClip::AddRotationKey(std::string_view bone, float time, const Quaternion& value) {
    Insert(CurveFor(bone).rotation, Mathf::Clamp(time, 0.0f, length_), value.normalized());
}

void AnimationClip::AddPositionKey(std::string_view bone, float time, const Vector3& value) {
    Insert(CurveFor(bone).position, Mathf::Clamp(time, 0.0f, length_), value);
}

const BoneCurve* AnimationClip::FindCurve(std::string_view bone) const {
    for (const auto& c : curves_)
        if (c.bone == bone) return &c;
    return nullptr;
}

float AnimationClip::LocalTime(double seconds) const {
    if (loop_) {
        // The remainder is taken in double to keep precision after long play. It has the sign of
        // `seconds`: with length 1, -0.25 becomes 0.75.
        const double t = std::fmod(seconds, static_cast<double>(length_));
        return static_cast<float>(t < 0 ? t + length_ : t);
    }
    return static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(length_)));
}

Quaternion AnimationClip::SampleRotation(const std::vector<RotationKey>& keys, float t) const {
    const Segment s = FindSegment(keys, t, length_, loop_);
    if (s.a == s.b) return keys[s.a].value;
    return Quaternion::Slerp(keys[s.a].value, keys[s.b].value, s.f);
}

Vector3 AnimationClip::SamplePosition(const std::vector<PositionKey>& keys, float t) const {
    const Segment s = FindSegment(keys, t, length_, loop_);
    if (s.a == s.b) return keys[s.a].value;
    return Vector3::LerpUnclamped(keys[s.a].value, keys[s.b].value, s.f);
}

} // namespace engine
