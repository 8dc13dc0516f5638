#pragma once
// Animator: runs an AnimatorController on the bones under its object.
//
// Evaluated once per frame in the animation slot (after Update and routines, before LateUpdate), with
// the scaled frame time. Every bone that any clip of the controller names is rewritten on every
// evaluation: a bone no playing state animates gets its rest pose (its local pose when the animator
// first bound its bones). A bend that LateUpdate adds on top of a bone therefore never accumulates.
//
// Enabled flag: a disabled animator (or one on an inactive object) is not evaluated, so its bones keep
// the last pose it wrote, or whatever others (a ragdoll) do to them. Parameters keep their values while
// it is disabled and may still be set; pending triggers stay pending. Re-enabling resumes every layer in
// the state, time and cross-fade where it stopped, with the values the parameters have then, and its
// first evaluation rewrites every bone.
//
// Parameters are addressed by name or by id (AnimatorStringToHash / Animator::StringToHash, which
// callers compute once). A name or id the controller lacks, or of another type, is ignored; the
// first such call logs one warning for this animator.
//
// Copies (Instantiate) carry the controller, parameter values, layer states and the bone binding,
// whose handles then point into the copy's own bones.

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator final : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Parameters and layers start again from the controller's defaults; bones are bound anew.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
    float GetFloat(int id) const { return GetFloat(id, {}); }

    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
    int GetInteger(int id) const { return GetInteger(id, {}); }

    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
    bool GetBool(int id) const { return GetBool(id, {}); }

    // Stays set until a transition that tests it fires (or ResetTrigger).
    void SetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), true, name); }
    void SetTrigger(int id) { SetTriggerValue(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), false, name); }
    void ResetTrigger(int id) { SetTriggerValue(id, false, {}); }
    bool IsTriggerSet(std::string_view name) const;

    bool HasParameter(std::string_view name) const;

    // Layers --------------------------------------------------------------------------------
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Index of the first layer with that name, or -1.
    int GetLayerIndex(std::string_view name) const;
    // Weight of a higher layer, 0..1 (clamped); layer 0 always counts as 1. Bad indices are ignored.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // State of a layer: the state playing (the one being faded into during a cross-fade).
    const std::string& GetCurrentStateName(int layer) const;
    bool IsInState(int layer, std::string_view stateName) const;
    bool IsInTransition(int layer) const;
    // Played share of the current state's length (grows past 1 while a looping state repeats).
    float GetNormalizedTime(int layer) const;

    // Advances every layer by dt seconds and writes the pose. The animation module calls this once per
    // frame for every enabled animator; tools and benchmarks may call it directly.
    void Evaluate(float dt);
    // Finds the bones again under this object and takes their present pose as the rest pose.
    void Rebind();
    const Skeleton& skeleton() const { return skeleton_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerState {
        float weight = 0;
        int state = 0;
        double time = 0;         // seconds the state has played, scaled by its speed
        float fadeElapsed = 0;   // seconds into the cross-fade
        float fadeDuration = 0;  // 0: no cross-fade running
        bool hasLast = false;
        Pose last;                     // the layer's output of the last evaluation
        std::vector<bool> lastCovers;  // bones that output drove
        Pose fadeFrom;                 // snapshot of `last` when the running cross-fade began
        std::vector<bool> fadeFromCovers;
    };

    void SetFloat(int id, float value, std::string_view name);
    float GetFloat(int id, std::string_view name) const;
    void SetInteger(int id, int value, std::string_view name);
    int GetInteger(int id, std::string_view name) const;
    void SetBool(int id, bool value, std::string_view name);
    bool GetBool(int id, std::string_view name) const;
    void SetTriggerValue(int id, bool value, std::string_view name);
    // Index of the parameter with that id and type, else -1 (warning once).
    int Param(int id, AnimatorParameterType type, std::string_view name) const;

    void ResetToDefaults();
    void Bind();
    void CheckTransitions(const AnimatorController::Layer& def, LayerState& run, float dt);
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    float StateLength(const AnimatorController::State& s) const;
    // Blend weights of the state's motions at the present parameter values.
    void MotionWeights(const AnimatorController::State& s, std::vector<float>& weights) const;
    // The state's pose over `below` (bones it does not animate keep `below`).
    void SampleState(const AnimatorController::State& s, double time, const Pose& below, Pose& out);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_; // per parameter; ints, bools and triggers stored as whole numbers
    std::vector<LayerState> layers_;
    Skeleton skeleton_;
    mutable bool warned_ = false;

    // Scratch buffers, kept to avoid allocating every frame.
    Pose pose_, statePose_, layerPose_, motionPose_;
    mutable std::vector<float> weights_;
    std::vector<bool> covers_;
};

} // namespace engine
