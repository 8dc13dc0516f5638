/*
 * Builds the characters' animation clips from formulas and short key tables. Most clips hand
 * Sample a function that turns a time into a pose; Sample calls it with a blank Keyframe at even
 * times and stores the Euler angles as rotation keys. The two quick gun actions need uneven key
 * times, so they add their own keys. All gun clips start from HoldGun, so they share one arm pose
 * to leave from and return to. Every call builds a new clip.
 */
#include "Assets/Characters/CharacterClips.h"

#include "Assets/Characters/HumanoidRig.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <array>
#include <cmath>
#include <functional>

using engine::AnimationClip;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using B = HumanoidRig::Bone;

namespace {

constexpr float kTau = 2.0f * Mathf::PI;

// One key's pose: Euler angles (degrees, parent frame) per bone and the hips' position.
struct Keyframe {
    std::array<Vector3, HumanoidRig::kBoneCount> euler{};
    Vector3 hips = Vector3::zero;
    // Set replaces a bone's angles and Add sums onto them, so a Set after Breathe on the same bone
    // would wipe the breathing. A bone left untouched stays at zero, its rest rotation, and is
    // still keyed if the clip covers it.
    void Set(B b, float x, float y, float z) { euler[b] = {x, y, z}; }
    void Add(B b, float x, float y, float z) { euler[b] += Vector3(x, y, z); }
};

enum class Keys { Body, RightArm };

bool Keyed(B b, Keys keys) {
    // The crown marker has no child bones to carry, so no clip turns it; body clips key the other
    // 20 bones.
    if (b == B::HeadTopEnd) return false;
    if (keys == Keys::Body) return true;
    return b == B::RightShoulder || b == B::RightArm || b == B::RightForeArm || b == B::RightHand;
}

// Samples `pose(t)` at `count` evenly spaced times (a looping clip's last key comes round to the first).
CharacterClips::Clip Sample(const char* name, float length, bool loop, int count, Keys keys,
                            const std::function<void(float, Keyframe&)>& pose) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    for (int k = 0; k < count; ++k) {
        // A loop leaves out the key at its full length, since that pose equals the one at 0:
        // Idle's 12 keys over 3 s fall at 0, 0.25 .. 2.75. A one-shot needs its end pose:
        // GunWalking's 13 keys over 1 s are 1/12 s apart and the last is at 1. The max keeps a
        // single key from dividing by zero.
        const float t = loop ? length * k / count : length * k / std::max(count - 1, 1);
        Keyframe f;
        pose(t, f);
        for (int i = 0; i < HumanoidRig::kBoneCount; ++i) {
            const B b = static_cast<B>(i);
            if (!Keyed(b, keys)) continue;
            clip->AddRotationKey(HumanoidRig::FullName(b), t, Quaternion::Euler(f.euler[i]));
        }
        if (keys == Keys::Body) clip->AddPositionKey(HumanoidRig::FullName(B::Hips), t, f.hips);
    }
    return clip;
}

// The gun arm's held pose: straight ahead, a little in towards the body's middle.
void HoldGun(Keyframe& f) {
    f.Set(B::RightShoulder, 0, -8, 0);
    // Negative x lifts a hanging arm forwards; with the forearm's -4 this makes 89 degrees, so the
    // hand points almost level.
    f.Set(B::RightArm, -85, -6, 0);
    f.Set(B::RightForeArm, -4, 0, 0);
    f.Set(B::RightHand, 0, 0, 0);
}

// Slow breathing shared by the still poses: b in -1..1 over `period` seconds.
float Breath(float t, float period) { return std::sin(kTau * t / period); }

void Breathe(Keyframe& f, float b) {
    // The three turns nearly cancel (1.2 - 0.8 - 0.6 = -0.2), so the chest moves while the head
    // stays almost level.
    f.Add(B::Spine1, 1.2f * b, 0, 0);
    f.Add(B::Spine2, -0.8f * b, 0, 0);
    f.Add(B::Neck, -0.6f * b, 0, 0);
}

} // namespace

CharacterClips::Clip CharacterClips::Idle() {
    const float len = 3.0f;
    return Sample("Idle", len, true, 12, Keys::Body, [len](float t, Keyframe& f) {
        const float b = Breath(t, len);
        // Same period as the breath, so the loop still closes, but 1.3 radians ahead so the head
        // does not move in step with the chest.
        const float sway = std::sin(kTau * t / len + 1.3f);
        f.hips = {0, -0.03f + 0.03f * b, 0};
        Breathe(f, b);
        f.Set(B::Head, 1.5f * sway, 2.5f * sway, 0);
        f.Set(B::LeftShoulder, 0, 0, -1.0f * b);
        f.Set(B::RightShoulder, 0, 0, 1.0f * b);
        f.Set(B::LeftArm, 2 * b, 0, -7 - 1.5f * b);
        f.Set(B::RightArm, 2 * b, 0, 7 + 1.5f * b);
        f.Set(B::LeftForeArm, -12, 0, 0);
        f.Set(B::RightForeArm, -12, 0, 0);
        f.Set(B::LeftHand, 0, 0, -4);
        f.Set(B::RightHand, 0, 0, 4);
        f.Set(B::LeftUpLeg, 0, 0, -2);
        f.Set(B::RightUpLeg, 0, 0, 2);
        f.Set(B::LeftFoot, 0, 0, 2);
        f.Set(B::RightFoot, 0, 0, -2);
    });
}

CharacterClips::Clip CharacterClips::Walk() {
    return Sample("Walk", kWalkCycle, true, 16, Keys::Body, [](float t, Keyframe& f) {
        const float phase = kTau * t / kWalkCycle;
        const float s = std::sin(phase), c = std::cos(phase);
        // With the default 5.8 leg, a swing of 22 degrees each way spans 2 * 5.8 * sin 22 = 4.3
        // units, so two steps make about 8.7, close to the 12 * 0.75 = 9 units walked in a cycle.
        // A change to either should keep them matched, or the feet slide.
        const float thigh = 22;
        // Left leg forward while s > 0; each knee folds while its leg swings through.
        const float leftThigh = -thigh * s, rightThigh = thigh * s;
        // The cosine is positive while the left thigh moves from back to front, so that knee folds
        // to 46 degrees as the legs pass and the standing knee stays at 6.
        const float leftKnee = 6 + 40 * std::max(0.0f, c), rightKnee = 6 + 40 * std::max(0.0f, -c);
        // The hips sink as the legs spread: a 5.8 leg tilted by 22 degrees loses 5.8 * (1 - cos
        // 22) = 0.42 of its height. They run from 0.05 with the legs together to -0.37 at full
        // stride.
        f.hips = {0, 0.05f - 0.42f * s * s, 0};
        // The hips turn with the leading leg; Spine and Spine1 turn back 4 + 2 = 6 degrees, which
        // keeps the chest facing ahead.
        f.Set(B::Hips, 0, 6 * s, 0);
        f.Set(B::Spine, 0, -4 * s, 0);
        f.Set(B::Spine1, 2, -2 * s, 0);
        f.Set(B::Spine2, 3, 0, 0);
        f.Set(B::Neck, -2, 0, 0);
        f.Set(B::Head, -1 + 2 * std::cos(2 * phase), 0, 0);
        f.Set(B::LeftUpLeg, leftThigh, 0, -1);
        f.Set(B::RightUpLeg, rightThigh, 0, 1);
        f.Set(B::LeftLeg, leftKnee, 0, 0);
        f.Set(B::RightLeg, rightKnee, 0, 0);
        // Takes back 80% of the pitch of thigh and shin, so the sole stays nearly level: at thigh
        // 0 and knee 46 the foot turns -36.8, leaving 9.2.
        f.Set(B::LeftFoot, -0.8f * (leftThigh + leftKnee), 0, 0);
        f.Set(B::RightFoot, -0.8f * (rightThigh + rightKnee), 0, 0);
        // Arms swing against the legs.
        f.Set(B::LeftArm, 24 * s, 0, -6);
        f.Set(B::RightArm, -24 * s, 0, 6);
        f.Set(B::LeftForeArm, -15 - 14 * std::max(0.0f, -s), 0, 0);
        f.Set(B::RightForeArm, -15 - 14 * std::max(0.0f, s), 0, 0);
        f.Set(B::LeftHand, 0, 0, -4);
        f.Set(B::RightHand, 0, 0, 4);
    });
}

CharacterClips::Clip CharacterClips::Pose(int pose) {
    const float len = 2.4f;
    // Any number other than 1, 2 or 3 gets Pose4, so the caller must not pass 0 (no pose)
    // expecting an empty clip.
    switch (pose) {
    case 1:
        return Sample("Pose1", len, true, 8, Keys::Body, [len](float t, Keyframe& f) {
            const float b = Breath(t, len);
            // Makes up for the height lost by legs spread 22 degrees, 5.8 * (1 - cos 22) = 0.42;
            // the feet roll back by the same 22 to lie flat.
            f.hips = {0, -0.42f, 0};
            Breathe(f, b);
            f.Set(B::Head, -4, 28, 0);
            f.Set(B::LeftShoulder, 0, 0, -8);
            f.Set(B::RightShoulder, 0, 0, 8);
            f.Set(B::LeftArm, 0, 0, -128 - 2 * b);
            f.Set(B::RightArm, 0, 0, 128 + 2 * b);
            f.Set(B::LeftForeArm, 0, 0, -14);
            f.Set(B::RightForeArm, 0, 0, 14);
            f.Set(B::LeftHand, 0, 0, -10);
            f.Set(B::RightHand, 0, 0, 10);
            f.Set(B::LeftUpLeg, 0, 0, -22);
            f.Set(B::RightUpLeg, 0, 0, 22);
            f.Set(B::LeftLeg, 6, 0, 0);
            f.Set(B::RightLeg, 6, 0, 0);
            f.Set(B::LeftFoot, -6, 0, 22);
            f.Set(B::RightFoot, -6, 0, -22);
        });
    case 2:
        return Sample("Pose2", len, true, 8, Keys::Body, [len](float t, Keyframe& f) {
            const float b = Breath(t, len);
            // Follows from the leg angles: the thigh at 80 degrees and the shin at 110 - 80 = 30
            // stand 2.9 * cos 80 + 2.9 * cos 30 = 3.0 high instead of 5.8, so the hips drop 2.8.
            // The foot's -30 levels the sole.
            f.hips = {0, -2.8f, -0.6f};
            Breathe(f, b);
            // The spine bends 18 + 14 + 10 = 42 degrees forwards, and neck and head lift 32 of it
            // back so the face looks ahead. Spine1, Spine2 and Neck must use Add here to keep the
            // breath.
            f.Add(B::Spine, 18, 0, 0);
            f.Add(B::Spine1, 14, 0, 0);
            f.Add(B::Spine2, 10, 0, 0);
            f.Add(B::Neck, -12, 0, 0);
            f.Set(B::Head, -20, 0, 0);
            f.Set(B::LeftUpLeg, -80, 0, -8);
            f.Set(B::RightUpLeg, -80, 0, 8);
            f.Set(B::LeftLeg, 110, 0, 0);
            f.Set(B::RightLeg, 110, 0, 0);
            f.Set(B::LeftFoot, -30, 0, 8);
            f.Set(B::RightFoot, -30, 0, -8);
            f.Set(B::LeftArm, -62 + b, 0, 12);
            f.Set(B::RightArm, -62 + b, 0, -12);
            f.Set(B::LeftForeArm, -48, 0, 26);
            f.Set(B::RightForeArm, -48, 0, -26);
            f.Set(B::LeftHand, 0, 0, 10);
            f.Set(B::RightHand, 0, 0, -10);
        });
    case 3:
        return Sample("Pose3", len, true, 8, Keys::Body, [len](float t, Keyframe& f) {
            const float b = Breath(t, len);
            // Shifts the weight over the left leg. Its 3 degree tilt brings the foot back by 5.8 *
            // sin 3 = 0.3, so the foot stays at its rest place.
            f.hips = {-0.3f, 0, 0};
            Breathe(f, b);
            f.Set(B::Spine, 0, 0, 3);
            f.Set(B::Head, 0, 0, -9);
            f.Set(B::LeftArm, 0, 0, -86 - 2 * b);
            f.Set(B::RightArm, 0, 0, 86 + 2 * b);
            f.Set(B::LeftForeArm, 0, 0, -10);
            f.Set(B::RightForeArm, 0, 0, 10);
            f.Set(B::LeftHand, 0, 0, -8);
            f.Set(B::RightHand, 0, 0, 8);
            f.Set(B::LeftUpLeg, 0, 0, 3);
            f.Set(B::LeftFoot, 0, 0, -3);
            f.Set(B::RightUpLeg, -80, 0, 4);
            f.Set(B::RightLeg, 95, 0, 0);
            f.Set(B::RightFoot, -15, 0, 0);
        });
    default:
        return Sample("Pose4", len, true, 8, Keys::Body, [len](float t, Keyframe& f) {
            const float b = Breath(t, len);
            f.hips = {0, -0.14f, 0};
            Breathe(f, b);
            f.Add(B::Spine1, -4, 0, 0);
            f.Add(B::Spine2, -4, 0, 0);
            f.Set(B::Head, -6, -16, 7);
            f.Set(B::LeftArm, -6, 0, -38 - b);
            f.Set(B::RightArm, -6, 0, 38 + b);
            // The upper arm goes out 38 degrees and the forearm folds 79 the other way, ending 41
            // degrees inwards with the hand at the waist.
            f.Set(B::LeftForeArm, -12, 0, 79);
            f.Set(B::RightForeArm, -12, 0, -79);
            f.Set(B::LeftHand, 0, 0, 18);
            f.Set(B::RightHand, 0, 0, -18);
            f.Set(B::LeftUpLeg, 0, 0, -12);
            f.Set(B::RightUpLeg, 0, 0, 12);
            f.Set(B::LeftFoot, 0, 0, 12);
            f.Set(B::RightFoot, 0, 0, -12);
        });
    }
}

CharacterClips::Clip CharacterClips::GunHold() {
    const float len = 2.0f;
    return Sample("GunHold", len, true, 8, Keys::RightArm, [len](float t, Keyframe& f) {
        HoldGun(f);
        f.Add(B::RightArm, std::sin(kTau * t / len), 0, 0);
    });
}

CharacterClips::Clip CharacterClips::GunFire() {
    auto clip = std::make_shared<AnimationClip>("GunFire", 0.3f, false);
    struct Key {
        float t, arm, fore, hand;
    };
    // Offsets from the held pose: a kick within 0.05 s, then a slower settling. At the peak, arm,
    // forearm and hand add up to -96 - 14 - 10 = -120 degrees against -89 at rest, so the gun tips
    // up. Zero offsets at both ends let it join GunHold without a jump.
    for (Key k : {Key{0, 0, 0, 0}, Key{0.05f, -11, -10, -10}, Key{0.14f, -4, -4, -3}, Key{0.3f, 0, 0, 0}}) {
        Keyframe f;
        HoldGun(f);
        f.Add(B::RightArm, k.arm, 0, 0);
        f.Add(B::RightForeArm, k.fore, 0, 0);
        f.Add(B::RightHand, k.hand, 0, 0);
        for (B b : {B::RightShoulder, B::RightArm, B::RightForeArm, B::RightHand})
            clip->AddRotationKey(HumanoidRig::FullName(b), k.t, Quaternion::Euler(f.euler[b]));
    }
    return clip;
}

CharacterClips::Clip CharacterClips::GunAttack() {
    auto clip = std::make_shared<AnimationClip>("GunAttack", 0.6f, false);
    struct Key {
        float t;
        Vector3 arm, fore;
    };
    // Whole angles here, not offsets, so they replace HoldGun's arm and forearm while shoulder and
    // hand keep theirs. The elbow folds to -75 at 0.15 s, then straightens to 0 at 0.28 s for the
    // thrust. The first and last keys repeat HoldGun's numbers and must change with them.
    for (Key k : {Key{0, {-85, -6, 0}, {-4, 0, 0}}, Key{0.15f, {-55, -20, 0}, {-75, 0, 0}},
                  Key{0.28f, {-97, 0, 0}, {0, 0, 0}}, Key{0.6f, {-85, -6, 0}, {-4, 0, 0}}}) {
        Keyframe f;
        HoldGun(f);
        f.euler[B::RightArm] = k.arm;
        f.euler[B::RightForeArm] = k.fore;
        for (B b : {B::RightShoulder, B::RightArm, B::RightForeArm, B::RightHand})
            clip->AddRotationKey(HumanoidRig::FullName(b), k.t, Quaternion::Euler(f.euler[b]));
    }
    return clip;
}

CharacterClips::Clip CharacterClips::GunWalking() {
    const float len = 1.0f;
    return Sample("GunWalking", len, false, 13, Keys::RightArm, [len](float t, Keyframe& f) {
        HoldGun(f);
        // Two bobs to one sideways sway, as in two steps per stride. Both are whole cycles, so the
        // arm ends where it began.
        const float bob = std::sin(2 * kTau * t / len);
        f.Add(B::RightArm, 4 * bob, 3 * std::sin(kTau * t / len), 0);
        f.Add(B::RightForeArm, 3 * std::sin(2 * kTau * t / len + 1), 0, 0);
    });
}
