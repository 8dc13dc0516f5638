/*
 * Stores each pose relative to the parent and derives world values on demand. Setters write local
 * fields and mark the whole subtree dirty; the next world read recomputes this transform and
 * whatever dirty ancestors it needs. World setters convert into parent space and go through the
 * local ones. The tree is held twice, as parent_ and as the parent's children_ or, for a scene
 * object without a parent, the scene's roots_, so both sides must change together.
 */
#include "engine/core/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

void Transform::MarkDirty() {
    // Descendants of a dirty transform are dirty already, but their versions must still move.
    ++version_;
    // Rises once per transform visited, so moving a parent with two leaf children adds 3.
    ++changes_;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            // The call cleans the parent first, so a dirty chain is resolved from the top down and
            // each ancestor is computed once.
            world_ = parent_->localToWorldMatrix() * local;
            // Rotation is composed apart from the matrix, since a matrix with uneven scale or skew
            // does not give it back reliably.
            worldRotation_ = parent_->rotation() * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

Quaternion Transform::rotation() const {
    // Called for its side effect: it refreshes worldRotation_ when dirty.
    localToWorldMatrix();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const { return localToWorldMatrix().lossyScale(); }

void Transform::SetPosition(const Vector3& p) {
    // Under an unrotated, unscaled parent at x = 10, a world x of 12 is stored as local x = 2.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The order does not matter: neither local value depends on the other, only on the parent.
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalizing here keeps rounding errors from building up over repeated Rotate calls.
    localRotation_ = q.normalized();
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::forward() const { return rotation() * Vector3::forward; }
Vector3 Transform::right() const { return rotation() * Vector3::right; }
Vector3 Transform::up() const { return rotation() * Vector3::up; }

void Transform::SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Translate(const Vector3& delta, Space space) {
    // In Self space the delta is rotated but not scaled, so a step of 1 covers one world unit
    // whatever the object's scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::LookAt(const Vector3& point, const Vector3& worldUp) {
    Vector3 dir = point - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Removes this transform from the one list that holds it. The object's scene_ is left set, and
// SetParent relies on it to choose the scene for a new root.
void Transform::DetachFromParent() {
    Object* self = object();
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else if (self->scene_) {
        std::erase(self->scene_->roots_, self);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    Object* self = object();
    // A cycle would make MarkDirty and root() run without end. IsChildOf is true for the transform
    // itself, so parenting to itself is refused too.
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("[Transform] \"" + self->name() + "\" cannot become a child of its own descendant");
        return;
    }
    if (parent && parent->object()->isTemplate() != self->isTemplate()) {
        Log::Warning("[Transform] a template and a scene object cannot be parented to each other");
        return;
    }
    // The world pose and active state must be read before detaching, because both are derived from
    // the old parent chain.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = self->activeInHierarchy();

    DetachFromParent();
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        self->SetSceneRecursive(parent->object()->scene_);
    } else if (!self->isTemplate()) {
        Scene* scene = self->scene_ ? self->scene_ : World::Current()->active_;
        // A new root stays in its own scene if that is loaded or is the active one; otherwise it
        // goes to the active scene.
        if (!scene->loaded_ && scene != World::Current()->active_) scene = World::Current()->active_;
        scene->roots_.push_back(self);
        self->SetSceneRecursive(scene);
    }
    if (worldPositionStays) {
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one;
        // Fields are written directly, not through the setters, so that the one MarkDirty below
        // serves all three. Until then this transform's cached world values are stale, and only
        // the parent's are read.
        localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent ? (Quaternion::Inverse(parent->rotation()) * worldRot).normalized() : worldRot;
        // A world scale of 6 under a parent scale of 2 becomes 3. On an axis where the parent's
        // scale is 0 no local value can restore it, so the world scale is kept as the local one.
        auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    // Needed even when the local values were kept, since the new parent changes the world pose.
    MarkDirty();

    const bool nowActive = self->activeInHierarchy();
    // The World is told only when the effective state flipped, and last, once the lists, scene and
    // pose are all in place.
    if (!self->isTemplate() && wasActive != nowActive) {
        if (nowActive)
            World::Current()->Activated(self);
        else
            World::Current()->Deactivated(self);
    }
}

// Counts the raw list, including objects no longer alive, so for a root it can differ from the
// position in Scene::GetRootObjects.
int Transform::GetSiblingIndex() const {
    if (parent_) {
        const auto& list = parent_->children_;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    const Object* self = object();
    if (!self->scene_) return 0;
    auto& roots = self->scene_->roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), self) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so index is the final position: in A, B, C, moving A to 2
        // leaves B, C and inserts at the end, giving B, C, A.
        size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (parent_)
        move(parent_->children_, this);
    else if (object()->scene_)
        move(object()->scene_->roots_, object());
}

// Any index past the end is clamped to it; this one exceeds any real sibling count.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Follows one path part per round. An empty path returns this transform. Only the first living
// child with a matching name is followed, without backtracking: if two children are called A and
// only the second has a B, "A/B" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->object()->IsAlive() && c->object()->name() == part) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::FindDeep(std::string_view name) const {
    // This object's own name is tested without asking whether it is alive; below it, a child that
    // is not alive hides its whole subtree.
    if (object()->name() == name) return const_cast<Transform*>(this);
    for (Transform* c : children_)
        if (c->object()->IsAlive())
            if (Transform* t = c->FindDeep(name)) return t;
    return nullptr;
}

} // namespace engine
