/*
 * Defines the character's animator controller: a base layer that blends idle and walk and can
 * switch to four poses, and a gun layer that holds, fires, attacks or walks. The layer builders
 * refer to parameters by name, so those strings must match the list in Controller, which assembles
 * everything.
 */
#include "Assets/Characters/CharacterAnimator.h"

#include "Assets/Characters/CharacterClips.h"

#include <string>

using namespace engine;

namespace {

constexpr float kPoseFade = 0.25f;

AnimatorLayerDef BaseLayer() {
    AnimatorLayerDef layer{CharacterAnimator::kBaseLayer, 1, "Locomotion", {}, {}};
    AnimatorStateDef loco;
    loco.name = "Locomotion";
    loco.blendParameter = "Speed";
    loco.blend = {{CharacterClips::Idle(), 0}, {CharacterClips::Walk(), 1}};
    layer.states.push_back(loco);
    // Pose values 1 to 4 each select the state of that number and 0 leads back to Locomotion. No
    // transition matches another value.
    for (int p = 1; p <= 4; ++p) {
        const std::string name = "Pose" + std::to_string(p);
        layer.states.push_back({name, CharacterClips::Pose(p), "", {}, 1});
        layer.transitions.push_back(
            {"", name, {{"Pose", AnimatorConditionMode::Equals, static_cast<float>(p)}}, kPoseFade, -1, false});
        layer.transitions.push_back({name, "Locomotion", {{"Pose", AnimatorConditionMode::Equals, 0}}, kPoseFade, -1, false});
    }
    return layer;
}

AnimatorLayerDef GunLayer() {
    AnimatorLayerDef layer{CharacterAnimator::kGunLayer, 0, "GunHold", {}, {}};
    layer.states = {{"GunHold", CharacterClips::GunHold(), "", {}, 1},
                    {"GunFire", CharacterClips::GunFire(), "", {}, 1},
                    {"GunAttack", CharacterClips::GunAttack(), "", {}, 1},
                    {"GunWalking", CharacterClips::GunWalking(), "", {}, 1}};
    struct Action {
        const char* trigger;
        float fadeIn, fadeOut;
    };
    // Each trigger string also names the state it enters, so state, trigger and parameter must be
    // renamed together. The return to GunHold carries no condition. Firing has the shortest fades,
    // so it responds fastest.
    for (Action a : {Action{"GunFire", 0.04f, 0.1f}, Action{"GunAttack", 0.1f, 0.15f}, Action{"GunWalking", 0.15f, 0.2f}}) {
        layer.transitions.push_back({"", a.trigger, {{a.trigger, AnimatorConditionMode::If, 0}}, a.fadeIn, -1, true});
        layer.transitions.push_back({a.trigger, "GunHold", {}, a.fadeOut, 1.0f, false});
    }
    return layer;
}

} // namespace

const std::shared_ptr<const AnimatorController>& CharacterAnimator::Controller() {
    // A function-local static is initialised once, even with concurrent first calls, so callers
    // share one immutable controller and the returned reference stays valid until program exit.
    static const std::shared_ptr<const AnimatorController> controller = [] {
        AnimatorControllerDef def;
        def.parameters = {{"Speed", AnimatorParameterType::Float, 0},
                          {"Pose", AnimatorParameterType::Int, 0},
                          {"GunFire", AnimatorParameterType::Trigger, 0},
                          {"GunAttack", AnimatorParameterType::Trigger, 0},
                          {"GunWalking", AnimatorParameterType::Trigger, 0}};
        def.layers = {BaseLayer(), GunLayer()};
        return AnimatorController::Create(def);
    }();
    return controller;
}
