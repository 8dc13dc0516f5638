/*
 * Turns a controller definition written in names into tables linked by index. Create resolves
 * parameters first, then, layer by layer, the states before the transitions that refer to them.
 * Later steps store positions in vectors that earlier steps filled, so a rejected entry is skipped
 * before it is appended and takes no index. Bones are gathered from the clips' curves along the
 * way, which is why the bone mask of each state comes last, when the bone count is final.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// The product wraps modulo 2^32, and the cast to an unsigned byte gives the same id whether char
// is signed or not. Ids may be negative: an empty name gives -2128831035, so a negative id is no
// sign of failure.
int AnimatorStringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

namespace {

int FindState(const std::vector<AnimatorController::State>& states, const std::string& name) {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace

// Adds the bone when it is first seen; both vectors grow together so that one index fits both.
int AnimatorController::BoneIndex(const std::string& bone) {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i] == bone) return static_cast<int>(i);
    bones_.push_back(bone);
    positionAnimated_.push_back(false);
    return static_cast<int>(bones_.size() - 1);
}

// Compares hashes only; Create drops a parameter whose hash is already present, so at most one
// matches.
int AnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Create(AnimatorControllerDef def) {
    auto c = std::shared_ptr<AnimatorController>(new AnimatorController());

    for (auto& p : def.parameters) {
        const int hash = AnimatorStringToHash(p.name);
        if (p.name.empty() || c->FindParameter(hash) >= 0) {
            Log::Warning("AnimatorController: parameter '" + p.name + "' is empty or repeated; dropped.");
            continue;
        }
        c->parameters_.push_back({p.name, hash, p.type, p.defaultValue});
    }

    for (auto& ld : def.layers) {
        Layer layer{ld.name, std::clamp(ld.defaultWeight, 0.0f, 1.0f), 0, {}, {}};

        for (auto& sd : ld.states) {
            State s{sd.name, AnimatorStringToHash(sd.name), {}, -1, sd.speed, {}};
            if (sd.blend.empty()) {
                // A state without a clip stays, with no motions: it animates no bone, yet
                // transitions can lead to it.
                if (sd.clip) s.motions.push_back({sd.clip, 0, {}});
            } else {
                s.blendParameter = c->FindParameter(AnimatorStringToHash(sd.blendParameter));
                if (s.blendParameter < 0 || c->parameters_[s.blendParameter].type != AnimatorParameterType::Float) {
                    Log::Warning("AnimatorController: state '" + sd.name + "' blends by '" + sd.blendParameter +
                                 "', which is no float parameter; dropped.");
                    continue;
                }
                for (auto& child : sd.blend)
                    if (child.clip) s.motions.push_back({child.clip, child.threshold, {}});
                // Equal thresholds keep their given order: 1, 0, 1 becomes 0, 1, 1 with the two 1s
                // unswapped.
                std::stable_sort(s.motions.begin(), s.motions.end(),
                                 [](const Motion& a, const Motion& b) { return a.threshold < b.threshold; });
            }
            for (auto& m : s.motions)
                for (const auto& curve : m.clip->curves()) {
                    const int bone = c->BoneIndex(curve.bone);
                    // Pushed once per curve, so curveBones runs parallel to the clip's curves.
                    m.curveBones.push_back(bone);
                    if (!curve.position.empty()) c->positionAnimated_[bone] = true;
                }
            layer.states.push_back(std::move(s));
        }
        if (layer.states.empty()) {
            Log::Warning("AnimatorController: layer '" + ld.name + "' has no states; dropped.");
            continue;
        }
        // An unknown name yields -1, which max turns into state 0 without a warning.
        if (!ld.defaultState.empty()) layer.defaultState = std::max(0, FindState(layer.states, ld.defaultState));

        // Any-state transitions first, each group in the order given.
        std::stable_partition(ld.transitions.begin(), ld.transitions.end(),
                              [](const AnimatorTransitionDef& t) { return t.from.empty(); });
        // Given A->B, any->C, B->A, any->D, this loop sees any->C, any->D, A->B, B->A.
        for (auto& td : ld.transitions) {
            const int from = td.from.empty() ? -1 : FindState(layer.states, td.from);
            const int to = FindState(layer.states, td.to);
            if (to < 0 || (!td.from.empty() && from < 0)) {
                Log::Warning("AnimatorController: transition '" + td.from + "' -> '" + td.to + "' in layer '" +
                             ld.name + "' names a missing state; dropped.");
                continue;
            }
            Transition t{from, to, {}, std::max(0.0f, td.duration), td.exitTime, td.canTransitionToSelf};
            bool ok = true;
            for (auto& cd : td.conditions) {
                const int p = c->FindParameter(AnimatorStringToHash(cd.parameter));
                if (p < 0) {
                    // One unknown parameter drops the whole transition; without that condition it
                    // could fire more readily than defined.
                    ok = false;
                    break;
                }
                t.conditions.push_back({p, cd.mode, cd.threshold});
            }
            if (!ok) {
                Log::Warning("AnimatorController: transition '" + td.from + "' -> '" + td.to +
                             "' tests a missing parameter; dropped.");
                continue;
            }
            layer.transitions.push_back(std::move(t));
        }
        c->layers_.push_back(std::move(layer));
    }

    // Which bones each state animates, now that every bone has its index.
    for (auto& layer : c->layers_)
        for (auto& s : layer.states) {
            // Sized any earlier, the mask would lack bones that later states or layers add.
            s.animates.assign(c->bones_.size(), false);
            for (auto& m : s.motions)
                for (int b : m.curveBones) s.animates[b] = true;
        }
    return c;
}

} // namespace engine
