#pragma once
// CharacterClips: the characters' procedural animation clips, keyed in code on the HumanoidRig.
//
// Base-layer clips key every bone of the body (and the hips' position), so whatever state plays,
// the animator rewrites the whole skeleton each frame. Gun clips key only the right arm chain
// (RightShoulder, RightArm, RightForeArm, RightHand): the "Gun" layer overrides just that arm.

#include "engine/anim/AnimationClip.h"

#include <memory>

class CharacterClips {
public:
    using Clip = std::shared_ptr<engine::AnimationClip>;

    static Clip Idle();  // loop: breathing, arms relaxed
    static Clip Walk();  // loop: one stride cycle at the character's walking speed (12 units/s)
    // Still poses 1 to 4, each breathing gently:
    //   1 star: arms up and out, legs apart, head turned (reads as clinging on a wall too)
    //   2 crouch: squatting low, arms round the knees
    //   3 flamingo: on the left leg, right knee up, arms out level
    //   4 hands on hips, feet apart, chest out
    static Clip Pose(int pose);
    static Clip GunHold();    // loop: right arm straight ahead, holding the gun
    static Clip GunFire();    // 0.3 s recoil
    static Clip GunAttack();  // 0.6 s pull back and thrust
    static Clip GunWalking(); // 1 s bobbing gun arm

    // Length of one walk cycle (s) and the speed it is keyed for (units/s).
    static constexpr float kWalkCycle = 0.75f;
    static constexpr float kWalkSpeed = 12.0f;
};
