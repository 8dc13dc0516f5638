/*
 * Checks how a clip stores and samples its keys, using rotations about the up axis so that one
 * angle describes each result. Tests build a clip, take a bone's curve, turn play time into clip
 * time with LocalTime and sample there.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Turns forward by the rotation and measures the signed angle about up, so Euler(0, 80, 0) reads
// as 80.
float YawOf(const Quaternion& q) {
    const Vector3 f = q * Vector3::forward;
    return Vector3::SignedAngle(Vector3::forward, f, Vector3::up);
}

} // namespace

TEST(AnimationClipTest, InterpolatesBetweenKeys) {
    AnimationClip clip("c", 1.0f, false);
    clip.AddRotationKey("A", 0.0f, Quaternion::identity);
    clip.AddRotationKey("A", 1.0f, Quaternion::Euler(0, 80, 0));
    clip.AddPositionKey("A", 0.0f, Vector3(0, 0, 0));
    clip.AddPositionKey("A", 1.0f, Vector3(0, 4, 0));
    const BoneCurve* c = clip.FindCurve("A");
    // Stops the test here on null, since the curve is dereferenced below.
    ASSERT_NE(c, nullptr);
    // A quarter of the way from 0 to 80 degrees is 20.
    EXPECT_NEAR(YawOf(clip.SampleRotation(c->rotation, 0.25f)), 20.0f, 1e-3f);
    EXPECT_NEAR(clip.SamplePosition(c->position, 0.5f).y, 2.0f, 1e-5f);
    EXPECT_EQ(clip.FindCurve("B"), nullptr);
}

TEST(AnimationClipTest, LoopWrapsFromLastKeyToFirst) {
    AnimationClip clip("loop", 2.0f, true);
    clip.AddRotationKey("A", 0.0f, Quaternion::identity);
    clip.AddRotationKey("A", 1.0f, Quaternion::Euler(0, 60, 0));
    const auto& keys = clip.FindCurve("A")->rotation;
    // Halfway from the key at 1 s back round to the first key at 2 s.
    EXPECT_NEAR(YawOf(clip.SampleRotation(keys, clip.LocalTime(1.5))), 30.0f, 1e-3f);
    // Two whole loops of 2 s are taken off: 5.5 - 4 = 1.5.
    EXPECT_NEAR(clip.LocalTime(5.5), 1.5f, 1e-5f);
}

TEST(AnimationClipTest, OneShotHoldsItsEnds) {
    AnimationClip clip("once", 1.0f, false);
    clip.AddRotationKey("A", 0.2f, Quaternion::Euler(0, 10, 0));
    clip.AddRotationKey("A", 0.8f, Quaternion::Euler(0, 50, 0));
    const auto& keys = clip.FindCurve("A")->rotation;
    // Time 0 lies before the first key at 0.2 s, and 7 s after the last at 0.8 s, so the nearest
    // key's value holds.
    EXPECT_NEAR(YawOf(clip.SampleRotation(keys, clip.LocalTime(0.0))), 10.0f, 1e-3f);
    EXPECT_NEAR(YawOf(clip.SampleRotation(keys, clip.LocalTime(7.0))), 50.0f, 1e-3f);
}

TEST(AnimationClipTest, KeyAtSameTimeReplacesTheOldOne) {
    AnimationClip clip("c", 1.0f, false);
    clip.AddRotationKey("A", 0.5f, Quaternion::Euler(0, 10, 0));
    clip.AddRotationKey("A", 0.5f, Quaternion::Euler(0, 40, 0));
    clip.AddRotationKey("A", 3.0f, Quaternion::identity); // clamped to the length
    const auto& keys = clip.FindCurve("A")->rotation;
    // Three adds leave two keys: the second replaced the first at 0.5 s, and the third moved from
    // 3 s to 1 s.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NEAR(YawOf(keys[0].value), 40.0f, 1e-3f);
    EXPECT_FLOAT_EQ(keys[1].time, 1.0f);
}
