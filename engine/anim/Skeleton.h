#pragma once
// Skeleton: the bones of a rig, found by name under a root transform, with their rest pose.
//
// A pose is the local rotation and position of every bone, in the skeleton's bone order.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Pose {
    std::vector<Quaternion> rotation;
    std::vector<Vector3> position;

    void Resize(size_t bones) {
        rotation.resize(bones);
        position.resize(bones);
    }
};

class Skeleton {
public:
    // Finds each name as the first descendant of `root` (itself included, inactive included) with
    // that name and records its present local pose as the rest pose. Names not found stay unbound.
    void Bind(Transform* root, const std::vector<std::string>& boneNames);

    bool bound() const { return bound_; }
    size_t boneCount() const { return bones_.size(); }
    // Index of a bone name, or -1.
    int IndexOf(std::string_view name) const;
    const std::string& name(size_t i) const { return names_[i]; }
    // The bone's transform, or nullptr when it was not found or has been destroyed.
    Transform* bone(size_t i) const { return bones_[i].get(); }
    const Pose& rest() const { return rest_; }

    // Writes the rotations of every bound bone, and the positions of bones flagged in `writePosition`.
    void Apply(const Pose& pose, const std::vector<bool>& writePosition) const;

private:
    bool bound_ = false;
    std::vector<std::string> names_;
    std::vector<Handle<Transform>> bones_;
    Pose rest_;
};

} // namespace engine
