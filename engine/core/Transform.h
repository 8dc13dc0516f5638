#pragma once
// Transform: position, rotation and scale of an Object, and the object tree.
// World values are derived from the parent chain and cached until something above changes.

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string_view>
#include <vector>

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Transform() = default;

    // World space.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    // World scale as far as a scale can be told from a possibly skewed matrix.
    Vector3 lossyScale() const;

    // Parent space.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& f);

    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void Translate(const Vector3& delta, Space space = Space::Self);
    void LookAt(const Vector3& point, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;        // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const; // rotation only
    Vector3 TransformVector(const Vector3& v) const;           // rotation and scale

    // Tree.
    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Re-parents; with worldPositionStays the world pose is kept, else the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const; // true for itself too
    // Direct child by name, inactive ones included; or a path "A/B/C" through direct children.
    Transform* Find(std::string_view path) const;
    // First descendant by name in pre-order, itself included, inactive ones included.
    Transform* FindDeep(std::string_view name) const;

    // Bumped whenever the world pose of this transform may have changed.
    uint64_t version() const { return version_; }
    // Bumped whenever any transform's version moves, so a cache over many transforms can
    // tell at once that none of them moved.
    static uint64_t changeCount() { return changes_; }

private:
    friend class Object;
    friend class World;

    void MarkDirty();
    void DetachFromParent();

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Matrix4x4 world_ = Matrix4x4::identity;
    mutable Quaternion worldRotation_ = Quaternion::identity;
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
    inline static uint64_t changes_ = 0;
};

} // namespace engine
