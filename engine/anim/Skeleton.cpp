/*
 * Ties bone names to transforms and writes poses back to them; names, handles and rest pose share
 * one index, so a bone that is not found still keeps its slot.
 */
#include "engine/anim/Skeleton.h"

namespace engine {

void Skeleton::Bind(Transform* root, const std::vector<std::string>& boneNames) {
    names_ = boneNames;
    bones_.assign(boneNames.size(), Handle<Transform>());
    rest_.Resize(boneNames.size());
    for (size_t i = 0; i < boneNames.size(); ++i) {
        // A null root leaves every bone unbound, with identity and zero as rest.
        Transform* t = root ? root->FindDeep(boneNames[i]) : nullptr;
        bones_[i] = t;
        rest_.rotation[i] = t ? t->localRotation() : Quaternion::identity;
        rest_.position[i] = t ? t->localPosition() : Vector3::zero;
    }
    bound_ = true;
}

int Skeleton::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

// Both arguments need an entry per bone, in bind order.
void Skeleton::Apply(const Pose& pose, const std::vector<bool>& writePosition) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].get();
        if (!t) continue;
        t->SetLocalRotation(pose.rotation[i]);
        if (writePosition[i]) t->SetLocalPosition(pose.position[i]);
    }
}

} // namespace engine
