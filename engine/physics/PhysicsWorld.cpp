/*
 * Keeps a Bullet world in step with the engine's colliders, rigid bodies and character joints, and
 * writes simulated poses back to transforms. Each collider has its own Bullet object for queries,
 * while a body simulates its colliders through one compound shape. Most changes just set dirty
 * flags; Sync then works through colliders, bodies, joints and ignored pairs in that order,
 * because each stage uses the Bullet objects of the one before. A fixed step syncs, pushes
 * script-moved poses, simulates and writes back, and OnAnimate later blends between the last two
 * steps.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/geometry/MeshData.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Collider proxies that only queries see: triggers and the colliders of rigid bodies (the body
// simulates those through its own compound shape).
constexpr int kQueryOnlyGroup = 1 << 6;

// Leaves out the scale, which is built into the shapes instead; Bullet transforms are rigid.
btTransform ObjectFrame(const Transform* t) { return ToBt(t->position(), t->rotation()); }

// Per-second damping as Bullet applies it, matching a per-step drag of 1 / (1 + dt × drag).
btScalar BulletDamping(float drag) {
    if (drag <= 0.0f) return 0.0f;
    const float dt = Time::kFixedDeltaTime;
    // Bullet scales velocity by (1 - damping)^dt in a step, so the per-step factor is raised to
    // 1/dt. With a dt of 0.02 and a drag of 1, the factor 0.980 becomes about 0.37 per second,
    // giving a damping of about 0.63.
    const float perSecond = std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt);
    return Mathf::Clamp01(1.0f - perSecond);
}

// One shared shape for bodies that have no usable collider, since a Bullet body in the world needs
// a shape. It is static so that it outlives each rebuild.
btEmptyShape& EmptyShape() {
    static btEmptyShape shape;
    return shape;
}

// Counts the ancestors: a root has depth 0. WriteBodyPoses sorts by it.
int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

// Sorts the two ids so that a pair has one key whichever way round it is given: 7 and 3 make (3,
// 7). The return type must hold values, because std::minmax returns references to its arguments.
std::pair<uint64_t, uint64_t> PairKey(const Collider* a, const Collider* b) {
    return std::minmax(a->instanceId(), b->instanceId());
}

} // namespace

// The Bullet world keeps plain pointers to the dispatcher, broadphase, solver and configuration,
// so these must outlive it.
PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    world_->setGravity(ToBt(gravity_));
    // Poses are pushed by Sync, collider by collider; static objects need no per-step refresh.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Components release themselves before modules go; anything left is taken out cleanly.
    for (CharacterJoint* j : joints_) RemoveJoint(j);
    // Bodies follow the joints because a constraint refers to the bodies it links.
    for (Rigidbody* rb : bodies_) RemoveBody(rb);
    for (Collider* c : colliders_)
        if (c->proxy_->inWorld) world_->removeCollisionObject(&c->proxy_->object);
}

PhysicsWorld* PhysicsWorld::Get() {
    World* w = World::Current();
    return w ? &w->GetModule<PhysicsWorld>() : nullptr;
}

// For callers that can do without the module: null is a normal answer here and they fall back to
// defaults.
PhysicsWorld* PhysicsWorld::Find() {
    World* w = World::Current();
    return w ? w->FindModule<PhysicsWorld>() : nullptr;
}

// ---- colliders ----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider* c) {
    // A collider that already has a proxy is registered, so a second call does nothing.
    if (c->proxy_) return;
    c->proxy_ = std::make_unique<ColliderProxy>();
    c->proxy_->object.setUserPointer(c);
    colliders_.push_back(c);
    byId_[c->instanceId()] = c;
    Rigidbody* rb = c->object()->GetComponent<Rigidbody>();
    // state_ exists once the body itself has registered. If it has not, Register(Rigidbody*)
    // claims this collider later, so either order works.
    if (rb && rb->state_) {
        c->proxy_->body = rb;
        rb->state_->dirty = true;
        bodiesDirty_ = true;
    }
    // Comes after the body is set, since Place chooses the collision group by it.
    SyncCollider(c);
    // An ignored pair may have been recorded while this collider was out of the world.
    pairsDirty_ = true;
}

// Takes the collider out but leaves its entries in ignored_, so registering it again brings the
// ignored pairs back. Forget is what drops them.
void PhysicsWorld::Unregister(Collider* c) {
    if (!c->proxy_) return;
    Unplace(c);
    // The body's compound still uses this shape until the next Sync rebuilds it; st.children keeps
    // the shape alive that long.
    if (Rigidbody* rb = c->proxy_->body) {
        rb->state_->dirty = true;
        bodiesDirty_ = true;
    }
    std::erase(colliders_, c);
    byId_.erase(c->instanceId());
    c->proxy_.reset();
}

// Puts the collider's object into the world under the group that fits its role. It is removed
// first because Bullet fixes group and mask when an object is added.
void PhysicsWorld::Place(Collider* c) {
    Unplace(c);
    ColliderProxy& p = *c->proxy_;
    // Without a shape, such as for a mesh without triangles, the collider simply stays out of the
    // world.
    if (!p.shape) return;
    int flags = p.object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                 btCollisionObject::CF_KINEMATIC_OBJECT |
                                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    int group = btBroadphaseProxy::StaticFilter;
    // This mask admits dynamic bodies alone. Kinematic bodies are added under KinematicFilter, so
    // they form no pairs with static colliders or characters.
    int mask = btBroadphaseProxy::DefaultFilter;
    if (p.body || c->isTrigger()) {
        // A mask of 0 stops contact pairs from forming. Queries still find the object, because
        // their collectors do not look at groups.
        group = kQueryOnlyGroup;
        mask = 0;
        flags |= btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else if (dynamic_cast<CharacterController*>(c)) {
        group = btBroadphaseProxy::CharacterFilter;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Keeps Bullet from putting the character's object to sleep.
        p.object.setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    p.object.setCollisionFlags(flags);
    world_->addCollisionObject(&p.object, group, mask);
    // Steps do not refresh the bounds of static objects here, so they are updated by hand.
    world_->updateSingleAabb(&p.object);
    p.inWorld = true;
    pairsDirty_ = true;
}

// Clears ignore marks before removal, since other Bullet objects hold pointers to this one through
// them. Calling it on a collider that is not placed is harmless.
void PhysicsWorld::Unplace(Collider* c) {
    ColliderProxy& p = *c->proxy_;
    UnapplyPairsOf(c);
    if (p.inWorld) world_->removeCollisionObject(&p.object);
    p.inWorld = false;
}

// Brings one collider up to date, doing as little as possible: a move changes the pose, while a
// new scale or outdated shape rebuilds the shape and places the collider again.
void PhysicsWorld::SyncCollider(Collider* c) {
    ColliderProxy& p = *c->proxy_;
    const Transform* t = c->transform();
    const bool outdated = c->ShapeOutdated();
    if (!p.shapeDirty && !outdated && t->version() == p.transformVersion) return;
    const Vector3 scale = t->lossyScale();
    if (p.shapeDirty || outdated || scale != p.scale) {
        p.shape = c->BuildShape(scale);
        p.scale = scale;
        p.shapeDirty = false;
        if (p.shape) p.object.setCollisionShape(p.shape.get());
        // The compound was built from the old shape, so the body must be rebuilt too.
        if (p.body) {
            p.body->state_->dirty = true;
            bodiesDirty_ = true;
        }
        Place(c);
    }
    Vector3 position;
    Quaternion rotation;
    c->ShapePose(position, rotation);
    p.object.setWorldTransform(ToBt(position, rotation));
    // Place ran before the new pose was set, so the bounds are refreshed again here.
    if (p.inWorld) world_->updateSingleAabb(&p.object);
    p.transformVersion = t->version();
}

// Brings the Bullet world up to date with the engine. It must run before anything reads or steps
// that world.
void PhysicsWorld::Sync() {
    // Every query syncs; most come when no transform, mesh or shape has moved since the last.
    const uint64_t changes = Transform::changeCount() + MeshData::changeCount();
    // One sum stands for both counters: as long as they just count up, it stays the same exactly
    // when neither has moved.
    if (shapesDirty_ || changes != syncedChanges_) {
        shapesDirty_ = false;
        syncedChanges_ = changes;
        for (Collider* c : colliders_)
            if (c->IsAlive()) SyncCollider(c);
    }
    if (bodiesDirty_) {
        // The flag is cleared before the loop. Rebuilding marks joints and pairs as dirty, and the
        // stages below pick those up in the same call.
        bodiesDirty_ = false;
        for (Rigidbody* rb : bodies_)
            if (rb->state_->dirty) RebuildBody(rb);
    }
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (CharacterJoint* j : joints_)
            if (j->state_->dirty) RebuildJoint(j);
    }
    // Last, because the pairs need the final Bullet object of each body.
    if (pairsDirty_) ApplyPairs();
}

// ---- ignored pairs ------------------------------------------------------------------------

btCollisionObject* PhysicsWorld::SimulatedObject(const Collider* c) const {
    // Returns the Bullet object that takes part in contacts for this collider: the body's if it
    // has one, otherwise its own proxy object. Null means it is not in the simulation now.
    const ColliderProxy* p = c->proxy_.get();
    if (!p) return nullptr;
    if (p->body) {
        const BodyState& st = *p->body->state_;
        return st.inWorld ? st.body.get() : nullptr;
    }
    return p->inWorld ? const_cast<btCollisionObject*>(&p->object) : nullptr;
}

void PhysicsWorld::Unapply(AppliedPair& applied) {
    // Both objects must still exist here, so callers run this before destroying either. A null `a`
    // means that nothing was applied.
    if (!applied.a) return;
    applied.a->setIgnoreCollisionCheck(applied.b, false);
    applied.b->setIgnoreCollisionCheck(applied.a, false);
    applied = {};
}

// The entries stay in the table; marking them dirty lets ApplyPairs set them again once the
// collider is back.
void PhysicsWorld::UnapplyPairsOf(const Collider* c) {
    const uint64_t id = c->instanceId();
    for (auto& [key, applied] : ignored_)
        if (key.first == id || key.second == id) {
            Unapply(applied);
            pairsDirty_ = true;
        }
}

void PhysicsWorld::ApplyPairs() {
    pairsDirty_ = false;
    for (auto& [key, applied] : ignored_) {
        auto a = byId_.find(key.first), b = byId_.find(key.second);
        btCollisionObject* oa = a == byId_.end() ? nullptr : SimulatedObject(a->second);
        btCollisionObject* ob = b == byId_.end() ? nullptr : SimulatedObject(b->second);
        // Already applied to the same two objects, or still waiting with both null.
        if (applied.a == oa && applied.b == ob) continue;
        Unapply(applied);
        // A pair waits unapplied while one side is out of the simulation. Two colliders of one
        // body share an object, and there is nothing to ignore between them.
        if (!oa || !ob || oa == ob) continue;
        oa->setIgnoreCollisionCheck(ob, true);
        ob->setIgnoreCollisionCheck(oa, true);
        applied = {oa, ob};
    }
}

// Recording a pair takes effect in Bullet at the next Sync, whereas restoring it clears the marks
// at once. Null or identical colliders are not accepted as a pair.
void PhysicsWorld::SetIgnore(const Collider* a, const Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    const auto key = PairKey(a, b);
    auto it = ignored_.find(key);
    if (ignore) {
        if (it == ignored_.end()) {
            ignored_.emplace(key, AppliedPair{});
            pairsDirty_ = true;
        }
    } else if (it != ignored_.end()) {
        Unapply(it->second);
        ignored_.erase(it);
    }
}

// Answers from the table, so a pair counts as ignored as soon as it is set, before Bullet has been
// told.
bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
    if (!a || !b || ignored_.empty()) return false;
    return ignored_.count(PairKey(a, b)) > 0;
}

// Drops all pairs of a collider for good, clearing their marks first while the Bullet objects
// still exist.
void PhysicsWorld::Forget(const Collider* c) {
    const uint64_t id = c->instanceId();
    for (auto it = ignored_.begin(); it != ignored_.end();) {
        if (it->first.first == id || it->first.second == id) {
            Unapply(it->second);
            it = ignored_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- rigid bodies -------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody* rb) {
    if (rb->state_) return;
    rb->state_ = std::make_unique<BodyState>();
    bodies_.push_back(rb);
    bodiesDirty_ = true;
    // Claims the colliders on the same object that registered earlier. Placing them again moves
    // them to the query-only group, so they do not collide a second time beside the compound.
    for (Collider* c : colliders_)
        if (c->object() == rb->object() && !c->proxy_->body) {
            c->proxy_->body = rb;
            Place(c);
        }
    // Joints that were waiting for this body get another try.
    JointsOf(rb);
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
    if (!rb->state_) return;
    // Must run while the colliders still point at this body, because RemoveBody finds their
    // ignored pairs that way.
    RemoveBody(rb);
    for (Collider* c : colliders_)
        if (c->proxy_->body == rb) {
            c->proxy_->body = nullptr;
            // With no body, the collider becomes a static or character collider in its own right.
            Place(c);
        }
    std::erase(bodies_, rb);
    rb->state_.reset();
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    // Before registration there is nothing to mark: RebuildBody reads the settings when it first
    // builds the body.
    if (!rb->state_) return;
    rb->state_->dirty = true;
    bodiesDirty_ = true;
}

// Takes the body out of the world but keeps the Bullet object, which RebuildBody uses again.
void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyState& st = *rb->state_;
    // Constraints refer to the Bullet body, so they go first, and are marked to be rebuilt when
    // the body returns.
    for (CharacterJoint* j : joints_) {
        JointState& js = *j->state_;
        if (js.a == rb || js.b == rb) {
            RemoveJoint(j);
            js.dirty = true;
            jointsDirty_ = true;
        }
    }
    if (!st.inWorld) return;
    if (!st.body->isKinematicObject()) {
        // Keep the motion across a rebuild of a moving body.
        rb->velocity_ = FromBt(st.body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(st.body->getAngularVelocity());
    }
    for (Collider* c : colliders_)
        if (c->proxy_->body == rb) UnapplyPairsOf(c);
    world_->removeRigidBody(st.body.get());
    st.inWorld = false;
}

// Builds the body anew from its current colliders and settings. The Bullet origin must be the
// centre of mass, so `principal` holds the offset from the engine object's frame to it, and each
// pose passed between the two goes through that offset.
void PhysicsWorld::RebuildBody(Rigidbody* rb) {
    RemoveBody(rb);
    BodyState& st = *rb->state_;
    Transform* t = rb->transform();
    const btTransform frame = ObjectFrame(t);
    const btTransform toFrame = frame.inverse();

    st.compound = std::make_unique<btCompoundShape>();
    st.children.clear();
    std::vector<btScalar> masses;
    for (Collider* c : colliders_) {
        ColliderProxy& p = *c->proxy_;
        if (p.body != rb || !c->IsAlive() || c->isTrigger() || !p.shape) continue;
        Vector3 position;
        Quaternion rotation;
        c->ShapePose(position, rotation);
        // Child poses are made relative to the body: the inverse of its frame cancels its world
        // position and rotation.
        st.compound->addChildShape(toFrame * ToBt(position, rotation), p.shape.get());
        // The compound stores plain pointers, so the shared pointers are kept beside it.
        st.children.push_back(p.shape);
        btVector3 mn, mx;
        p.shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 size = mx - mn;
        // Mass is shared out by the volume of the bounding box. The small floor keeps a flat shape
        // from weighing nothing and the total from being 0.
        masses.push_back(std::max(size.x() * size.y() * size.z(), btScalar(1e-6)));
    }

    const float mass = rb->mass_;
    // Used when there are no shapes, so the body can still turn at a finite rate: a mass of 2
    // gives 0.2 on each axis.
    btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
    st.principal.setIdentity();
    btCollisionShape* shape = &EmptyShape();
    float smallestExtent = 0.0f;
    if (!st.children.empty()) {
        btScalar total = 0;
        for (btScalar m : masses) total += m;
        // Volumes of 1 and 3 with a mass of 8 become 2 and 6.
        for (btScalar& m : masses) m *= mass / total;
        st.compound->calculatePrincipalAxisTransform(masses.data(), st.principal, inertia);
        // Children move so the centre of mass is the body's origin.
        const btTransform toPrincipal = st.principal.inverse();
        // The `false` puts off recomputing the bounds for each child; one call after the loop does
        // it.
        for (int i = 0; i < st.compound->getNumChildShapes(); ++i)
            st.compound->updateChildTransform(i, toPrincipal * st.compound->getChildTransform(i), false);
        st.compound->recalculateLocalAabb();
        btVector3 mn, mx;
        st.compound->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 size = mx - mn;
        // Half the shortest side of the bounds: a box of 1 by 2 by 0.5 gives 0.25.
        smallestExtent = 0.5f * std::min({size.x(), size.y(), size.z()});
        shape = st.compound.get();
    }

    if (!st.body) {
        // No motion state is given, as poses are read from and written to the body directly.
        st.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        // Null makes the query collectors pass over this object, so hits come from the collider
        // proxies instead.
        st.body->setUserPointer(nullptr);
    } else {
        st.body->setCollisionShape(shape);
    }
    btRigidBody& body = *st.body;
    const bool kinematic = rb->isKinematic_;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (st.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    if (kinematic) {
        // Zero mass means infinite mass to Bullet, so contacts cannot push a kinematic body.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setMassProps(mass, inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    body.updateInertiaTensor();
    body.setDamping(BulletDamping(rb->drag_), BulletDamping(rb->angularDrag_));
    // Without this flag, adding the body to the world would replace its gravity and undo
    // useGravity_. setGravity turns the acceleration into a force, so it has to follow
    // setMassProps.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb->useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    const btTransform pose = frame * st.principal;
    body.setWorldTransform(pose);
    // Keeps the earlier pose equal to the new one, so that Bullet sees no motion from the rebuild
    // itself.
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(rb->velocity_));
    body.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : ToBt(rb->angularVelocity_));
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    body.clearForces();
    const bool ccd = rb->ccd_ != CollisionDetectionMode::Discrete && smallestExtent > 0.0f;
    // Continuous collision starts once a step moves the body farther than this; 0 turns it off. An
    // extent of 0.25 sweeps a sphere of radius 0.225, which stays within the bounds.
    body.setCcdMotionThreshold(ccd ? smallestExtent : 0.0f);
    body.setCcdSweptSphereRadius(ccd ? smallestExtent * 0.9f : 0.0f);

    if (kinematic)
        world_->addRigidBody(&body, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::DefaultFilter);
    else
        world_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    st.inWorld = true;
    st.dirty = false;
    // Equal poses leave nothing to blend, so the body does not slide in from an old position.
    st.previous = st.current = frame;
    // Marks the present transform as known, or the next step would take it for a move by script.
    st.writtenVersion = t->version();
    pairsDirty_ = true;
    // The joint frames depend on `principal`, which may have changed.
    JointsOf(rb);
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    // Bodies opt out of the world's gravity, so each one that uses it is set here. Those not built
    // yet pick it up in RebuildBody.
    for (Rigidbody* rb : bodies_)
        if (rb->state_->body && rb->useGravity_) rb->state_->body->setGravity(ToBt(g));
}

// ---- joints -------------------------------------------------------------------------------

void PhysicsWorld::Register(CharacterJoint* j) {
    if (j->state_) return;
    j->state_ = std::make_unique<JointState>();
    joints_.push_back(j);
    jointsDirty_ = true;
}

void PhysicsWorld::Unregister(CharacterJoint* j) {
    if (!j->state_) return;
    RemoveJoint(j);
    std::erase(joints_, j);
    j->state_.reset();
}

void PhysicsWorld::JointChanged(CharacterJoint* j) {
    if (!j->state_) return;
    j->state_->dirty = true;
    jointsDirty_ = true;
}

void PhysicsWorld::JointsOf(const Rigidbody* rb) {
    for (CharacterJoint* j : joints_)
        if (j->object() == rb->object() || j->connectedBody() == rb) JointChanged(j);
}

// The constraint leaves the world before it is destroyed. The stored joint frames are kept for the
// next rebuild.
void PhysicsWorld::RemoveJoint(CharacterJoint* j) {
    JointState& js = *j->state_;
    if (js.constraint) world_->removeConstraint(js.constraint.get());
    js.constraint.reset();
    js.a = js.b = nullptr;
}

void PhysicsWorld::RebuildJoint(CharacterJoint* j) {
    RemoveJoint(j);
    JointState& js = *j->state_;
    // Cleared even if the joint has to wait below; the missing body marks it again when it is
    // built.
    js.dirty = false;
    Rigidbody* a = j->object()->GetComponent<Rigidbody>();
    Rigidbody* b = j->connectedBody();
    // Waits until both bodies take part (their registration marks the joint again).
    if (!a || !a->state_ || !a->state_->inWorld || a == b) return;
    if (b && (!b->state_ || !b->state_->inWorld)) return;

    const uint64_t connectedId = b ? b->instanceId() : 0;
    // The frames are taken once for each connected body and kept over rebuilds. Taking them again
    // while the joint is bent would make that bend the new zero angle.
    if (!js.framesTaken || js.connectedId != connectedId) {
        const Transform* ta = a->transform();
        const Vector3 anchor = ta->TransformPoint(j->anchor());
        Vector3 axis = ta->TransformDirection(j->axis()).normalized();
        if (axis.sqrMagnitude() < 1e-8f) axis = ta->right();
        Vector3 swing = ta->TransformDirection(j->swingAxis());
        // Removes the part of the swing that runs along the axis: with axis (1, 0, 0), a swing of
        // (1, 1, 0) becomes (0, 1, 0).
        swing = (swing - axis * Vector3::Dot(swing, axis)).normalized();
        if (swing.sqrMagnitude() < 1e-8f) {
            // Chooses a helper that cannot be parallel to the axis: up, unless the axis is itself
            // close to vertical.
            const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up : Vector3::forward;
            swing = (helper - axis * Vector3::Dot(helper, axis)).normalized();
        }
        const Vector3 third = Vector3::Cross(axis, swing);
        // The constructor takes rows, so the three directions end up as columns: X is the twist
        // axis, Y and Z are the swings.
        const btMatrix3x3 basis(axis.x, swing.x, third.x, axis.y, swing.y, third.y, axis.z, swing.z, third.z);
        const btTransform jointFrame(basis, ToBt(anchor));
        js.frameA = ObjectFrame(ta).inverse() * jointFrame;
        // With no connected body the joint is tied to the world, and the frame stays in world
        // space.
        js.frameB = b ? ObjectFrame(b->transform()).inverse() * jointFrame : jointFrame;
        js.framesTaken = true;
        js.connectedId = connectedId;
    }

    btRigidBody& bodyA = *a->state_->body;
    // js.frameA is relative to the engine object; the constraint needs it relative to the centre
    // of mass.
    const btTransform inA = a->state_->principal.inverse() * js.frameA;
    if (b) {
        const btTransform inB = b->state_->principal.inverse() * js.frameB;
        js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, *b->state_->body, inA, inB, RO_XYZ);
    } else {
        js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, inA, RO_XYZ);
    }
    btGeneric6DofSpring2Constraint& c = *js.constraint;
    // Equal lower and upper limits lock the axis, so the anchors cannot slide apart.
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    const float d2r = Mathf::Deg2Rad;
    // Indices 3 to 5 are the rotations about X, Y and Z, in radians. A swing limit of 30 degrees
    // gives a range of about -0.52 to 0.52.
    c.setLimit(3, j->lowTwistLimit() * d2r, j->highTwistLimit() * d2r);
    c.setLimit(4, -j->swing1Limit() * d2r, j->swing1Limit() * d2r);
    c.setLimit(5, -j->swing2Limit() * d2r, j->swing2Limit() * d2r);
    // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
    // negation.
    world_->addConstraint(&c, !j->enableCollision());
    js.a = a;
    js.b = b;
}

// Corrects joints that the solver let drift apart by moving the joint's own body; its rotation,
// velocity and the connected body stay as they are.
void PhysicsWorld::ProjectJoints() {
    for (CharacterJoint* j : joints_) {
        JointState& js = *j->state_;
        if (!js.constraint || !j->enableProjection() || js.a->isKinematic()) continue;
        btRigidBody& bodyA = *js.a->state_->body;
        const btVector3 anchorA = (bodyA.getWorldTransform() * js.constraint->getFrameOffsetA()).getOrigin();
        const btVector3 anchorB = js.b ? (js.b->state_->body->getWorldTransform() * js.constraint->getFrameOffsetB()).getOrigin()
                                       : js.frameB.getOrigin();
        const btVector3 gap = anchorB - anchorA;
        if (gap.length() <= j->projectionDistance()) continue;
        btTransform pose = bodyA.getWorldTransform();
        // Closes the gap completely: with a tolerance of 0.1, a gap of 0.3 is moved by 0.3, not by
        // 0.2.
        pose.setOrigin(pose.getOrigin() + gap);
        bodyA.setWorldTransform(pose);
    }
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsWorld::OnFixedStep(float dt) {
    // Comes before the early return, so colliders are brought up to date even in a world without
    // bodies.
    Sync();
    if (bodies_.empty()) return;
    for (Rigidbody* rb : bodies_) {
        BodyState& st = *rb->state_;
        if (!st.inWorld) continue;
        const Transform* t = rb->transform();
        if (rb->isKinematic_) {
            // Bullet derives the kinematic velocity from the pose change over the step.
            st.body->setWorldTransform(ObjectFrame(t) * st.principal);
        } else if (t->version() != st.writtenVersion) {
            // The version differs from the one last written back, so something else moved the
            // transform. The body is teleported there and keeps its velocity.
            const btTransform frame = ObjectFrame(t);
            st.body->setWorldTransform(frame * st.principal);
            st.body->setInterpolationWorldTransform(frame * st.principal);
            // A sleeping body would otherwise hang at its new place.
            st.body->activate(true);
            st.previous = st.current = frame;
            st.writtenVersion = t->version();
        }
    }
    // Zero substeps makes Bullet advance by exactly dt, without its own time accumulator.
    world_->stepSimulation(dt, 0);
    // Runs before the poses are read below, so the correction reaches the transforms in this step.
    ProjectJoints();
    for (Rigidbody* rb : bodies_) {
        BodyState& st = *rb->state_;
        if (!st.inWorld || rb->isKinematic_) continue;
        btRigidBody& body = *st.body;
        const btVector3 w = body.getAngularVelocity();
        // Limits the speed and keeps the axis of rotation.
        if (w.length() > rb->maxAngularVelocity_) body.setAngularVelocity(w.normalized() * rb->maxAngularVelocity_);
        st.previous = st.current;
        // Undoes the centre of mass offset to get the pose of the engine object.
        st.current = body.getWorldTransform() * st.principal.inverse();
    }
    WriteBodyPoses(false);
}

// Between steps, shows interpolated bodies at a blend of their last two simulated poses.
void PhysicsWorld::OnAnimate() {
    WriteBodyPoses(true);
}

void PhysicsWorld::WriteBodyPoses(bool interpolate) {
    // Every dynamic body is written each time, interpolated or not: a body nested under a moved
    // one must be put back where it was simulated, or it would read as teleported.
    std::vector<std::pair<int, Rigidbody*>> order;
    bool anyInterpolated = false;
    for (Rigidbody* rb : bodies_) {
        const BodyState& st = *rb->state_;
        if (!st.inWorld || rb->isKinematic_ || !rb->IsAlive()) continue;
        anyInterpolated = anyInterpolated || rb->interpolate_;
        order.emplace_back(Depth(rb->transform()), rb);
    }
    if (order.empty() || (interpolate && !anyInterpolated)) return;
    // Parents first: a child's world pose is set after its parent's has moved it.
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const float alpha = Time::fixedInterpolation();
    for (auto& [depth, rb] : order) {
        const BodyState& st = *rb->state_;
        btTransform pose = st.current;
        if (interpolate && rb->interpolate_) {
            // With alpha 0.25, a body that went from x = 1 to x = 2 in the last step is shown at
            // 1.25. The simulated pose in `current` is not changed.
            pose.setOrigin(st.previous.getOrigin().lerp(st.current.getOrigin(), alpha));
            pose.setRotation(st.previous.getRotation().slerp(st.current.getRotation(), alpha));
        }
        rb->transform()->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    }
    // Read after all poses are written, since moving a parent also changes its children's
    // versions. OnFixedStep compares against these to notice moves by script.
    for (auto& [depth, rb] : order) rb->state_->writtenVersion = rb->transform()->version();
}

} // namespace engine
