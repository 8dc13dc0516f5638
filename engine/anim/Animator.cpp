/*
 * Runs an animator controller: it holds the parameter values and each layer's state, and writes
 * one blended pose to the skeleton per frame. Setters only store values; Evaluate acts on them. It
 * starts from the rest pose and, layer by layer, advances the state's time, takes at most one
 * transition, samples the state's motions, cross-fades from a snapshot if a fade runs, and blends
 * the result over the layers below. Values and layer states share their indices with the
 * controller's lists, so changing the controller rebuilds both. The pose buffers are scratch
 * space, sized when the skeleton is bound.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationModule.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

namespace {

// Returned by reference for a bad layer index, so it must outlive the call.
const std::string kNoState;

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {
    ResetToDefaults();
}

// Bone indices belong to the old controller's bone list, so the skeleton is dropped too; the next
// Evaluate binds it again.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    skeleton_ = Skeleton();
    ResetToDefaults();
}

// Every type is kept as a float, normalised here: an Int default of 2.6 becomes 3, a non-zero Bool
// becomes 1, and a Trigger starts unset whatever its default. One entry is pushed per parameter
// and layer, in the controller's order, because the rest of the class indexes by position.
void Animator::ResetToDefaults() {
    values_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) {
        float v = p.defaultValue;
        if (p.type == AnimatorParameterType::Int) v = std::round(v);
        if (p.type == AnimatorParameterType::Bool) v = v != 0 ? 1.0f : 0.0f;
        if (p.type == AnimatorParameterType::Trigger) v = 0;
        values_.push_back(v);
    }
    for (const auto& l : controller_->layers()) {
        LayerState s;
        s.weight = l.defaultWeight;
        s.state = l.defaultState;
        layers_.push_back(std::move(s));
    }
}

// ---- parameters ---------------------------------------------------------------------------

int Animator::Param(int id, AnimatorParameterType type, std::string_view name) const {
    // The index is good for both the controller's parameters and values_. A parameter of another
    // type counts as not found, so setters leave it alone and getters return zero or false.
    const int i = controller_ ? controller_->FindParameter(id) : -1;
    if (i >= 0 && controller_->parameters()[i].type == type) return i;
    // One flag serves all parameters, so only the first failed lookup is logged and a bad call
    // made each frame does not flood the log.
    if (!warned_) {
        warned_ = true;
        const std::string what = name.empty() ? "id " + std::to_string(id) : "'" + std::string(name) + "'";
        const std::string owner = object() ? object()->name() : std::string("?");
        Log::Warning("[Animator] '" + owner + "' has no " + TypeName(type) + " parameter " + what + "; ignored.");
    }
    return -1;
}

void Animator::SetFloat(int id, float value, std::string_view name) {
    const int i = Param(id, AnimatorParameterType::Float, name);
    if (i >= 0) values_[i] = value;
}

float Animator::GetFloat(int id, std::string_view name) const {
    const int i = Param(id, AnimatorParameterType::Float, name);
    return i >= 0 ? values_[i] : 0.0f;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
    const int i = Param(id, AnimatorParameterType::Int, name);
    if (i >= 0) values_[i] = static_cast<float>(value);
}

int Animator::GetInteger(int id, std::string_view name) const {
    const int i = Param(id, AnimatorParameterType::Int, name);
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
    const int i = Param(id, AnimatorParameterType::Bool, name);
    if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(int id, std::string_view name) const {
    const int i = Param(id, AnimatorParameterType::Bool, name);
    return i >= 0 && values_[i] != 0;
}

// A set trigger stays set until a transition that has it as a condition is taken, or it is cleared
// here.
void Animator::SetTriggerValue(int id, bool value, std::string_view name) {
    const int i = Param(id, AnimatorParameterType::Trigger, name);
    if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Param(StringToHash(name), AnimatorParameterType::Trigger, name);
    return i >= 0 && values_[i] != 0;
}

// Matches a parameter of any type and, unlike the getters, gives no warning when there is none.
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(StringToHash(name)) >= 0;
}

// ---- layers -------------------------------------------------------------------------------

int Animator::GetLayerIndex(std::string_view name) const {
    if (!controller_) return -1;
    const auto& layers = controller_->layers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    // The base layer counts as full weight whatever is stored for it, matching Evaluate;
    // SetLayerWeight ignores layer 0 for the same reason.
    return layer == 0 ? 1.0f : layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= layerCount()) return;
    layers_[layer].weight = Mathf::Clamp01(weight);
}

// During a cross-fade this is already the state being faded to, since a transition switches the
// state at once.
const std::string& Animator::GetCurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return kNoState;
    return controller_->layers()[layer].states[layers_[layer].state].name;
}

bool Animator::IsInState(int layer, std::string_view stateName) const {
    return layer >= 0 && layer < layerCount() && GetCurrentStateName(layer) == stateName;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].fadeDuration > 0;
}

// Not wrapped: 2.5 seconds into a looping state of length 1 gives 2.5, so the whole part counts
// finished loops.
float Animator::GetNormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    const auto& s = controller_->layers()[layer].states[layers_[layer].state];
    return static_cast<float>(layers_[layer].time / StateLength(s));
}

// ---- evaluation ---------------------------------------------------------------------------

void Animator::OnEnable() {
    if (World* w = World::Current()) w->GetModule<AnimationModule>().Add(this);
}

void Animator::OnDisable() {
    if (World* w = World::Current())
        if (auto* m = w->FindModule<AnimationModule>()) m->Remove(this);
}

// Drops the binding and looks the bones up again under the current transform. States, their times
// and the parameters are kept, but running fades end.
void Animator::Rebind() {
    skeleton_ = Skeleton();
    Bind();
}

void Animator::Bind() {
    if (!controller_) return;
    skeleton_.Bind(transform(), controller_->bones());
    const size_t n = skeleton_.boneCount();
    pose_.Resize(n);
    statePose_.Resize(n);
    layerPose_.Resize(n);
    motionPose_.Resize(n);
    // The snapshots are indexed by the former bone list, so they must not be faded from after a
    // new binding.
    for (auto& l : layers_) {
        l.hasLast = false;
        l.fadeDuration = 0;
    }
}

// Length in seconds, weighted by the current blend: clips of 1 and 2 seconds at weights 0.25 and
// 0.75 give 1.75. It therefore changes with the blend parameter. The call overwrites weights_, so
// weights computed before it must not be relied on afterwards.
float Animator::StateLength(const AnimatorController::State& s) const {
    if (s.motions.empty()) return 1.0f;
    if (s.motions.size() == 1) return s.motions[0].clip->length();
    MotionWeights(s, weights_);
    float len = 0;
    for (size_t i = 0; i < weights_.size(); ++i) len += weights_[i] * s.motions[i].clip->length();
    return len > 0 ? len : 1.0f;
}

// Fills one weight per motion, at most two of them non-zero and adjacent. The search expects
// thresholds in ascending order. Without a blend parameter the first motion gets everything.
void Animator::MotionWeights(const AnimatorController::State& s, std::vector<float>& weights) const {
    const size_t n = s.motions.size();
    weights.assign(n, 0.0f);
    if (n == 0) return;
    if (n == 1 || s.blendParameter < 0) {
        weights[0] = 1;
        return;
    }
    const float v = values_[s.blendParameter];
    if (v <= s.motions.front().threshold) {
        weights.front() = 1;
        return;
    }
    if (v >= s.motions.back().threshold) {
        weights.back() = 1;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
        if (v >= a && v <= b) {
            // With thresholds 2 and 4, a value of 2.5 gives f = 0.25, so the weights are 0.75 and
            // 0.25. Equal thresholds would divide by zero, hence the test.
            const float f = b > a ? (v - a) / (b - a) : 0.0f;
            weights[i] = 1 - f;
            weights[i + 1] = f;
            return;
        }
    }
}

// All conditions must hold; an empty list holds at once, leaving such a transition to its exit
// time alone.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        const float v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = v != 0; break;
        case AnimatorConditionMode::IfNot: ok = v == 0; break;
        case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
        case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        // Both sides are rounded because integers are stored as floats.
        case AnimatorConditionMode::Equals: ok = std::round(v) == std::round(c.threshold); break;
        case AnimatorConditionMode::NotEqual: ok = std::round(v) != std::round(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// List order is priority: the first transition that passes is taken and the rest wait for a later
// frame. A running fade does not block a new transition.
void Animator::CheckTransitions(const AnimatorController::Layer& def, LayerState& run, float dt) {
    for (const auto& t : def.transitions) {
        // A negative `from` matches any state; the next test then keeps it from restarting its own
        // target unless that is allowed.
        if (t.from >= 0 && t.from != run.state) continue;
        if (t.from < 0 && t.to == run.state && !t.canTransitionToSelf) continue;
        // Exit time is a fraction of the state's length: 1.5 seconds into a 2 second state is
        // 0.75, so an exit time of 0.8 still waits. A negative one means no wait.
        if (t.exitTime >= 0 && run.time / StateLength(def.states[run.state]) < t.exitTime) continue;
        if (!ConditionsHold(t)) continue;

        // Triggers are used up only by the transition taken. Layers run in order and share the
        // values, so a later layer no longer sees a trigger consumed by an earlier one.
        for (const auto& c : t.conditions)
            if (controller_->parameters()[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
        run.state = t.to;
        run.time = 0;
        // The frame that starts a cross-fade already shows its first step.
        run.fadeElapsed = dt;
        // Before the layer has produced any output there is nothing to fade from, so the change is
        // a cut.
        run.fadeDuration = run.hasLast ? t.duration : 0.0f;
        if (run.fadeDuration > 0) {
            // The snapshot is the layer's last output, including any unfinished fade, so
            // interrupting a fade continues from the pose it had reached.
            run.fadeFrom = run.last;
            run.fadeFromCovers = run.lastCovers;
        }
        return;
    }
}

// Samples the state's motions over `below`, the result of the lower layers. Each clip gets the
// same seconds and wraps or clamps them to its own length.
void Animator::SampleState(const AnimatorController::State& s, double time, const Pose& below, Pose& out) {
    out = below;
    MotionWeights(s, weights_);
    float accumulated = 0;
    for (size_t i = 0; i < s.motions.size(); ++i) {
        const float w = weights_[i];
        if (w <= 0) continue;
        const auto& m = s.motions[i];
        const AnimationClip& clip = *m.clip;
        const float t = clip.LocalTime(time);
        // Starting again from `below` lets a bone without keys in this clip keep the lower layers'
        // value instead of the previous motion's.
        motionPose_ = below;
        const auto& curves = clip.curves();
        for (size_t c = 0; c < curves.size(); ++c) {
            // curveBones runs parallel to the clip's curves and gives the skeleton index of each.
            const int b = m.curveBones[c];
            if (!curves[c].rotation.empty()) motionPose_.rotation[b] = clip.SampleRotation(curves[c].rotation, t);
            if (!curves[c].position.empty()) motionPose_.position[b] = clip.SamplePosition(curves[c].position, t);
        }
        accumulated += w;
        // Dividing by the running sum makes successive blends a weighted mean: for weights 0.75
        // and 0.25 the first motion is taken whole (f = 1), then the second is mixed in at 0.25.
        const float f = w / accumulated;
        for (size_t b = 0; b < out.rotation.size(); ++b) {
            out.rotation[b] = Quaternion::Slerp(out.rotation[b], motionPose_.rotation[b], f);
            out.position[b] = Vector3::LerpUnclamped(out.position[b], motionPose_.position[b], f);
        }
    }
}

void Animator::Evaluate(float dt) {
    if (!controller_ || layers_.empty()) return;
    if (!skeleton_.bound()) Bind();
    const auto& defs = controller_->layers();
    const size_t n = skeleton_.boneCount();

    // Each frame starts from rest, so a bone no layer animates does not drift or keep an old
    // value.
    pose_ = skeleton_.rest();
    for (size_t li = 0; li < defs.size(); ++li) {
        const auto& def = defs[li];
        LayerState& run = layers_[li];

        // The state's speed scales its own time only; fades run on unscaled dt.
        run.time += static_cast<double>(dt) * def.states[run.state].speed;
        // This must come before CheckTransitions, which sets the elapsed time of a new fade to dt;
        // the other way round its first step would count twice.
        if (run.fadeDuration > 0) run.fadeElapsed += dt;
        CheckTransitions(def, run, dt);

        const auto& state = def.states[run.state];
        SampleState(state, run.time, pose_, statePose_);

        // The layer's own output: the state, cross-faded from the snapshot while a fade runs.
        std::vector<bool>& covers = covers_;
        // Marks the bones this layer writes this frame; the others show the layers below.
        covers = state.animates;
        // A finished fade ends before blending, so f stays below 1 and the plain copy further down
        // takes over in the same frame.
        if (run.fadeDuration > 0 && run.fadeElapsed >= run.fadeDuration) run.fadeDuration = 0;
        if (run.fadeDuration > 0) {
            // A 0.25 second fade at dt = 0.05 starts with f = 0.2.
            const float f = run.fadeElapsed / run.fadeDuration;
            for (size_t b = 0; b < n; ++b) {
                const bool fromCovers = run.fadeFromCovers[b];
                // A bone covered by only one side fades to or from the lower layers: the missing
                // start comes from pose_, and the missing end is already in statePose_, which was
                // sampled over pose_.
                if (!covers[b] && !fromCovers) continue;
                const Quaternion fromR = fromCovers ? run.fadeFrom.rotation[b] : pose_.rotation[b];
                const Vector3 fromP = fromCovers ? run.fadeFrom.position[b] : pose_.position[b];
                layerPose_.rotation[b] = Quaternion::Slerp(fromR, statePose_.rotation[b], f);
                layerPose_.position[b] = Vector3::LerpUnclamped(fromP, statePose_.position[b], f);
                covers[b] = true;
            }
        }
        for (size_t b = 0; b < n; ++b) {
            if (!covers[b]) continue;
            if (run.fadeDuration <= 0) {
                layerPose_.rotation[b] = statePose_.rotation[b];
                layerPose_.position[b] = statePose_.position[b];
            }
        }
        // layerPose_ is shared by the layers, so bones this one does not cover may hold leftovers;
        // lastCovers tells a later fade which entries count. The snapshot is taken before
        // weighting, even at weight zero, so a hidden layer keeps running and can be faded in at
        // its current pose.
        run.last = layerPose_;
        run.lastCovers = covers;
        run.hasLast = true;

        const float weight = li == 0 ? 1.0f : run.weight;
        if (weight <= 0) continue;
        for (size_t b = 0; b < n; ++b) {
            if (!covers[b]) continue;
            // Layers override rather than add: at weight 0.5 a covered bone ends halfway between
            // the lower layers' pose and this layer's.
            pose_.rotation[b] = Quaternion::Slerp(pose_.rotation[b], layerPose_.rotation[b], weight);
            pose_.position[b] = Vector3::LerpUnclamped(pose_.position[b], layerPose_.position[b], weight);
        }
    }
    // Applied once, after all layers, so the transforms never receive a partly blended pose.
    skeleton_.Apply(pose_, controller_->bonePositionAnimated());
}

} // namespace engine
