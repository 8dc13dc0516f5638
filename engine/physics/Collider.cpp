/*
 * Ties a collider's life to the physics world: enabling registers it, disabling unregisters it,
 * and shape edits set a flag on its proxy and notify the world instead of rebuilding at once.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

// proxy_ isn't copied, since it belongs to the source's own registration.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) {
        w->Unregister(this);
        w->Forget(this);
    }
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    MarkShapeDirty();
}

Rigidbody* Collider::attachedRigidbody() const { return object() ? object()->GetComponent<Rigidbody>() : nullptr; }

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Register(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Unregister(this);
}

void Collider::MarkShapeDirty() {
    // No proxy means no shape to invalidate.
    if (!proxy_) return;
    proxy_->shapeDirty = true;
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->ShapeChanged();
}

} // namespace engine
