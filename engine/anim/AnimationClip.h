#pragma once
// AnimationClip: keyframed local rotations and positions of bones, addressed by bone name.
//
// Keys are sampled with spherical (rotations) or linear (positions) interpolation between the two
// keys around the sample time. A looping clip wraps its time into 0..length and interpolates from
// its last key back to its first; a clip that does not loop holds its first and last keys.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RotationKey {
    float time = 0; // seconds from the clip's start
    Quaternion value;
};

struct PositionKey {
    float time = 0; // seconds from the clip's start
    Vector3 value;
};

// The keys of one bone. Either list may be empty: that channel is not animated.
struct BoneCurve {
    std::string bone;
    std::vector<RotationKey> rotation; // sorted by time
    std::vector<PositionKey> position; // sorted by time
};

class AnimationClip {
public:
    // length: seconds, at least 1e-3 (shorter values are raised to it).
    AnimationClip(std::string name, float length, bool loop);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }

    // Adds or replaces the key at `time` (clamped to 0..length).
    void AddRotationKey(std::string_view bone, float time, const Quaternion& value);
    void AddPositionKey(std::string_view bone, float time, const Vector3& value);

    const std::vector<BoneCurve>& curves() const { return curves_; }
    // Curve of a bone, or nullptr.
    const BoneCurve* FindCurve(std::string_view bone) const;

    // Clip time of a state that has played for `seconds`: wrapped when looping, else clamped.
    float LocalTime(double seconds) const;

    // Samples a channel at clip time t (0..length). The list must not be empty.
    Quaternion SampleRotation(const std::vector<RotationKey>& keys, float t) const;
    Vector3 SamplePosition(const std::vector<PositionKey>& keys, float t) const;

private:
    BoneCurve& CurveFor(std::string_view bone);

    std::string name_;
    float length_;
    bool loop_;
    std::vector<BoneCurve> curves_;
};

} // namespace engine
