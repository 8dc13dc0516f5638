#pragma once
// CharacterAnimator: the animator controller every character (players, bots, home figures) runs.
//
// Parameters: "Speed" (float, 0 idle .. 1 walking at the character's own speed), "Pose" (int,
// 0 = none, 1..4 the still poses), triggers "GunFire", "GunAttack", "GunWalking".
// Layer 0 "Base Layer": "Locomotion" (idle/walk blended by "Speed"), "Pose1".."Pose4", each entered
// from any state when "Pose" takes its number and left for "Locomotion" when "Pose" returns to 0.
// Layer 1 "Gun" (weight 0 until the game raises it): "GunHold" holds the right arm out with the
// gun; the three triggers play "GunFire" (a recoil), "GunAttack" and "GunWalking", each returning
// to "GunHold".

#include "engine/anim/AnimatorController.h"

#include <memory>

class CharacterAnimator {
public:
    static constexpr const char* kBaseLayer = "Base Layer";
    static constexpr const char* kGunLayer = "Gun";

    // Built once, shared by every character.
    static const std::shared_ptr<const engine::AnimatorController>& Controller();
};
