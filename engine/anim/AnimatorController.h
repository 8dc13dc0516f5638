#pragma once
// AnimatorController: what an Animator runs, shared by every animator that uses it and never
// changed once created.
//
// Fill an AnimatorControllerDef (parameters, layers of states and transitions, by name), then
// AnimatorController::Create resolves the names into indices. Layer 0 is the base layer: it always
// counts with weight 1. Each higher layer overrides, with its weight, the bones its states animate.
//
// A state plays one clip, or a 1D blend of clips by a float parameter (each clip at its own time).
// Transitions are checked once per frame and layer, any-state transitions first, then those of the
// current state, in the order given; the first whose conditions all hold fires, cross-fading from the
// layer's last pose to the new state over `duration` seconds. Triggers a fired transition tests are
// consumed (reset); a trigger no transition tests stays set.

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0; // read as an int for Int, as true when non-zero for Bool
};

enum class AnimatorConditionMode {
    If,       // bool or trigger is set
    IfNot,    // bool is clear
    Greater,  // float or int above threshold
    Less,     // float or int below threshold
    Equals,   // int equals threshold
    NotEqual, // int differs from threshold
};

struct AnimatorConditionDef {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct BlendChildDef {
    std::shared_ptr<const AnimationClip> clip;
    float threshold = 0;
};

struct AnimatorStateDef {
    std::string name;
    // One clip...
    std::shared_ptr<const AnimationClip> clip;
    // ...or, when `blend` is not empty, a 1D blend by the float `blendParameter` (thresholds rising).
    std::string blendParameter;
    std::vector<BlendChildDef> blend;
    float speed = 1; // playback rate
};

struct AnimatorTransitionDef {
    std::string from; // empty: from any state
    std::string to;
    std::vector<AnimatorConditionDef> conditions;
    float duration = 0.25f; // cross-fade, seconds
    // At least 0: fires only once the state has played this much of its length (1 = to its end).
    float exitTime = -1;
    // Any-state transitions only: may restart the state it leads to while that state plays.
    bool canTransitionToSelf = false;
};

struct AnimatorLayerDef {
    std::string name;
    float defaultWeight = 1;
    std::string defaultState; // empty: the first state
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
};

struct AnimatorControllerDef {
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;
};

class AnimatorController {
public:
    struct Condition {
        int parameter; // index into parameters()
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from; // state index, -1 = any state
        int to;
        std::vector<Condition> conditions;
        float duration;
        float exitTime;
        bool canTransitionToSelf;
    };
    // One clip of a state with, per curve of the clip, the skeleton bone it drives.
    struct Motion {
        std::shared_ptr<const AnimationClip> clip;
        float threshold;
        std::vector<int> curveBones;
    };
    struct State {
        std::string name;
        int nameHash;
        std::vector<Motion> motions; // one, or the blend children
        int blendParameter;          // -1 for a single clip
        float speed;
        std::vector<bool> animates; // per skeleton bone
    };
    struct Layer {
        std::string name;
        float defaultWeight;
        int defaultState;
        std::vector<State> states;
        std::vector<Transition> transitions; // any-state ones first
    };
    struct Parameter {
        std::string name;
        int nameHash;
        AnimatorParameterType type;
        float defaultValue;
    };

    // Resolves the names of `def`. States, parameters or transitions that name something missing
    // are dropped with one log line each; a layer without states is dropped. Never null.
    static std::shared_ptr<const AnimatorController> Create(AnimatorControllerDef def);

    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<Layer>& layers() const { return layers_; }
    // Every bone any clip names, in first-seen order: the bones an animator rewrites each frame.
    const std::vector<std::string>& bones() const { return bones_; }
    // Per bone: some clip keys its position.
    const std::vector<bool>& bonePositionAnimated() const { return positionAnimated_; }

    int FindParameter(int nameHash) const;

private:
    int BoneIndex(const std::string& bone);

    std::vector<Parameter> parameters_;
    std::vector<Layer> layers_;
    std::vector<std::string> bones_;
    std::vector<bool> positionAnimated_;
};

// The id Animator's id overloads take: a 32-bit FNV-1a hash of the name.
int AnimatorStringToHash(std::string_view name);

} // namespace engine
