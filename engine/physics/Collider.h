#pragma once
// Collider: the solid (or trigger) shape of an object, seen by queries, character movement,
// rigid bodies and navigation-mesh building.
//
// A collider joins the physics world when it is enabled on an active object and leaves it
// when disabled or destroyed. Its shape follows the object's world pose and scale; changes
// are picked up before the next query or physics step. A collider on an object with a
// Rigidbody is simulated as part of that body.
//
// Copies (Instantiate) carry the settings, never the Bullet state: the copy builds its own
// when it is enabled.

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <vector>

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    // Triggers are passed through by bodies and characters; queries hit them as set in Physics.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // World-space box around the shape, as it stands now.
    virtual Bounds bounds() const = 0;
    // The Rigidbody on the same object, when there is one.
    Rigidbody* attachedRigidbody() const;

    // The shape's surface as world-space triangles, front faces outward (front: (v1-v0)x(v2-v0)
    // points out). Appends to the lists; indices refer to `vertices`.
    virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

    // True when a sphere of `radius` at `point` (world) overlaps the solid shape; radius 0 asks
    // whether the point is inside. Shapes without an inside (meshes) answer false.
    virtual bool Overlaps(const Vector3& point, float radius) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The shape changes size: rebuild before the next query or step.
    void MarkShapeDirty();

    // The shape at the given world scale, centred on its own origin.
    virtual std::shared_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    // World pose of the shape's origin.
    virtual void ShapePose(Vector3& position, Quaternion& rotation) const = 0;
    // True when the shape must be rebuilt for reasons the collider tracks itself (a mesh edit).
    virtual bool ShapeOutdated() const { return false; }

private:
    friend class PhysicsWorld;

    std::unique_ptr<ColliderProxy> proxy_;
    bool isTrigger_ = false;
};

} // namespace engine
