// Ray casts, sphere casts and character sweeps over the Bullet world, and the Physics facade.

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

namespace engine {

namespace {

// The user pointer is the Collider* that PhysicsWorld::Register stores on the proxy object.
// RebuildBody stores null on simulated bodies, so callers must test the result before using it.
Collider* ColliderOf(const btCollisionObject* o) { return static_cast<Collider*>(o->getUserPointer()); }

// Moves the layer's bit down to bit 0: with the default mask 0xfffffffb, layer 2 gives 0 and layer
// 3 gives 1. The layer must lie in 0 to 31, since a wider shift of a 32-bit mask is undefined.
bool OnLayers(const Collider* c, uint32_t mask) { return (mask >> c->object()->layer()) & 1u; }

// The nearest accepted hit of each collider met by one cast.
struct Candidate {
    Collider* collider;
    // Share of the query distance covered at the hit: 0.25 of a 40 unit cast is 10 units.
    btScalar fraction;
    Vector3 point;
    Vector3 normal;
    int triangle;
};

// Scans for an entry of the same collider, because a mesh can report several triangles in one
// cast. A repeat replaces the stored hit if its fraction is smaller; on a tie the earlier one
// stays.
void Offer(std::vector<Candidate>& found, const Candidate& hit) {
    for (Candidate& c : found)
        if (c.collider == hit.collider) {
            if (hit.fraction < c.fraction) c = hit;
            return;
        }
    found.push_back(hit);
}

// Gathers the hits of a ray. Bullet asks needsCollision about objects whose bounds the ray
// crosses, then hands hits to addSingleResult, whose return value is the fraction beyond which
// later hits are dropped.
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const PhysicsWorld::Query& q, std::vector<Candidate>& found) : q_(q), found_(found) {}

    // Replaces the base test of filter groups without calling it: triggers and the colliders of
    // bodies are placed with a mask of 0, which the base test would reject. Overlaps comes last,
    // so it runs just for colliders that passed the other checks.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return c && c->IsAlive() && OnLayers(c, q_.layerMask) && (q_.hitTriggers || !c->isTrigger()) &&
               !c->Overlaps(q_.origin, 0.0f);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_collisionObject);
        // The point is rebuilt from the fraction, which relies on a unit-length direction.
        Candidate hit{c, r.m_hitFraction, q_.origin + q_.direction * (q_.distance * r.m_hitFraction), {}, -1};
        if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            // Without shape info the index is -1, TriangleNormal gives zero, and the dot product
            // of 0 below rejects the hit.
            hit.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            // Bullet turns a reported triangle normal towards the ray by default, so its normal
            // cannot tell front from back; the mesh's own normal can.
            hit.normal = mesh->TriangleNormal(hit.triangle);
            // Front faces only: the ray must come against the face's normal.
            if (Vector3::Dot(hit.normal, q_.direction) >= 0.0f) return m_closestHitFraction;
        } else {
            // A normal given in the object's space is rotated by its basis. No translation applies
            // to a direction.
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hit.normal = FromBt(n).normalized();
        }
        Offer(found_, hit);
        // Lowering the limit lets Bullet skip whatever lies farther away. When all hits are wanted
        // it stays as it was, or colliders behind this one would be lost.
        if (q_.closestOnly) m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

private:
    const PhysicsWorld::Query& q_;
    std::vector<Candidate>& found_;
};

// Gathers the hits of a swept sphere by the same steps as RayCollector, but takes the contact
// point from Bullet, since the sphere seldom touches along the path of its centre.
class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const PhysicsWorld::Query& q, std::vector<Candidate>& found) : q_(q), found_(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // Testing with the sphere's radius drops a collider that the sphere already touches at its
        // start, even when the origin itself is outside.
        return c && c->IsAlive() && OnLayers(c, q_.layerMask) && (q_.hitTriggers || !c->isTrigger()) &&
               !c->Overlaps(q_.origin, q_.radius);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_hitCollisionObject);
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // In spite of its name, m_hitPointLocal is a world position in Bullet's convex sweeps, so
        // it is not transformed. The normal may still need rotating.
        Candidate hit{c, r.m_hitFraction, FromBt(r.m_hitPointLocal), FromBt(n).normalized(), -1};
        if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            // For a mesh, the triangle's normal decides whether the hit counts, while the contact
            // normal from Bullet is the one reported. A sphere that meets an edge can have the two
            // differ.
            hit.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            // A mesh has no inside to start in; a triangle touched at the start is skipped instead.
            if (r.m_hitFraction <= 0.0f || Vector3::Dot(mesh->TriangleNormal(hit.triangle), q_.direction) >= 0.0f)
                return m_closestHitFraction;
        }
        Offer(found_, hit);
        if (q_.closestOnly) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

private:
    const PhysicsWorld::Query& q_;
    std::vector<Candidate>& found_;
};

// Finds what blocks a moving character. It keeps one contact instead of a list: each accepted hit
// lowers the limit, so a later accepted hit is a nearer one and may overwrite it.
class CharacterSweep final : public btCollisionWorld::ConvexResultCallback {
public:
    CharacterSweep(const CharacterController& mover, const PhysicsWorld& world, const Vector3& direction)
        : mover_(mover), world_(world), direction_(direction) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // The mover has a collider of its own in the world and would otherwise be blocked by
        // itself at the start.
        if (!c || c == &mover_ || !c->IsAlive() || c->isTrigger()) return false;
        // Colliders parented under the mover travel with it, so they must not stop it.
        if (c->transform()->IsChildOf(mover_.transform())) return false;
        // A collider on an active dynamic body does not block the sweep. One whose body is
        // kinematic or disabled still does.
        if (const Rigidbody* rb = c->attachedRigidbody(); rb && rb->isActiveAndEnabled() && !rb->isKinematic())
            return false;
        // The ignore table is read directly, because the swept capsule is a temporary shape and
        // carries none of the ignore marks that ApplyPairs sets on Bullet objects.
        return !world_.IsIgnored(&mover_, c);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_hitCollisionObject);
        const btVector3 bn = normalInWorldSpace ? r.m_hitNormalLocal
                                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const Vector3 normal = FromBt(bn).normalized();
        // Contacts that do not oppose the motion (touching, or already inside) never block it.
        if (Vector3::Dot(normal, direction_) > -1e-4f) return m_closestHitFraction;
        // Back faces of a mesh let the character through, matching the rule for rays and sphere
        // casts.
        if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            const int triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            if (Vector3::Dot(mesh->TriangleNormal(triangle), direction_) >= 0.0f) return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        // The distance stays 0 here, as the sweep does not know the length of the motion.
        // SweepCharacter fills it in.
        hit = {c, FromBt(r.m_hitPointLocal), normal, 0.0f};
        return m_closestHitFraction;
    }

    // SweepCharacter takes a null collider in here to mean that nothing blocked the way.
    SweepContact hit;

private:
    const CharacterController& mover_;
    const PhysicsWorld& world_;
    Vector3 direction_;
};

} // namespace

// Runs one query and replaces the contents of `out` with its hits in order of distance. The
// direction must have unit length and the distance must be finite, which MakeQuery sees to.
void PhysicsWorld::Cast(const Query& q, std::vector<RaycastHit>& out) {
    // Must come before the test, so that moved, rescaled or newly added colliders are in place.
    Sync();
    out.clear();
    // Kept between calls to reuse its memory, so one cast must finish before another begins.
    static std::vector<Candidate> found;
    found.clear();
    const btVector3 from = ToBt(q.origin), to = ToBt(q.origin + q.direction * q.distance);
    if (q.radius > 0.0f) {
        btSphereShape sphere(q.radius);
        SweepCollector collector(q, found);
        // A sphere looks the same in every rotation, so both ends use the identity and differ in
        // position alone.
        world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), collector);
    } else {
        RayCollector collector(q, found);
        // Selects Bullet's GJK cast for convex shapes in place of its default sub-simplex cast.
        collector.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world_->rayTest(from, to, collector);
    }
    // Orders by distance and then by the lower instance id, which makes the result of a tie
    // independent of the order in which Bullet visits objects.
    const auto nearer = [&q](const Candidate& a, const Candidate& b) {
        const float da = a.fraction * q.distance, db = b.fraction * q.distance;
        if (da != db) return da < db;
        return a.collider->instanceId() < b.collider->instanceId();
    };
    // A closest-hit query converts only its winner (the texture coordinate costs a triangle
    // lookup and a barycentric solve).
    if (q.closestOnly && found.size() > 1) {
        // Several candidates can remain even here: a hit at 0.8 on one collider followed by a hit
        // at 0.3 on another leaves both in the list.
        const auto best = std::min_element(found.begin(), found.end(), nearer);
        std::iter_swap(found.begin(), best);
        found.resize(1);
    }
    std::sort(found.begin(), found.end(), nearer);
    for (const Candidate& c : found) {
        RaycastHit h;
        h.collider = c.collider;
        h.point = c.point;
        h.normal = c.normal;
        h.distance = c.fraction * q.distance;
        h.triangleIndex = c.triangle;
        // The collectors set an index just for meshes, so hits on other colliders keep the default
        // texture coordinate.
        if (c.triangle >= 0)
            if (auto* mesh = dynamic_cast<MeshCollider*>(c.collider)) h.textureCoord = mesh->TextureCoordAt(c.triangle, c.point);
        out.push_back(h);
    }
}

// Sweeps an upright capsule along `motion` and reports the nearest blocking contact; on false,
// `contact` is left as it was. It does not call Sync itself, so it sees the poses of the last
// sync.
bool PhysicsWorld::SweepCharacter(const CharacterController& mover, const Vector3& bottom, const Vector3& top,
                                  float radius, const Vector3& motion, SweepContact& contact) {
    const float length = motion.magnitude();
    // Also guards the division by the length below.
    if (length <= 1e-6f) return false;
    const Vector3 direction = motion / length;
    // Bullet's capsule height runs between the cap centres. With ends at y 0.5 and 1.5 and radius
    // 0.5 it is 1, for a full height of 2. The capsule lies along Y, so `top` must be straight
    // above `bottom`.
    btCapsuleShape capsule(radius, (top - bottom).magnitude());
    const Vector3 centre = (bottom + top) * 0.5f;
    CharacterSweep sweep(mover, *this, direction);
    world_->convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), ToBt(centre)),
                            btTransform(btQuaternion::getIdentity(), ToBt(centre + motion)), sweep);
    if (!sweep.hit.collider) return false;
    contact = sweep.hit;
    // Turns the fraction into units: a hit at 0.25 of a 2 unit motion is 0.5 away.
    contact.distance = sweep.m_closestHitFraction * length;
    return true;
}

// Finds the surface normal under a point with a short downward ray against this one collider, and
// returns `fallback` if the collider is not placed or the ray misses.
Vector3 PhysicsWorld::SurfaceNormalBelow(const Collider* c, const Vector3& point, const Vector3& outward, float probe,
                                         const Vector3& fallback) const {
    const ColliderProxy* p = c->proxy_.get();
    if (!p || !p->inWorld || !p->shape) return fallback;
    // With a probe of 0.1 and a level `outward`, the ray starts 0.1 above the point and 0.1 to its
    // side, and ends 0.2 below it.
    const Vector3 from = point + Vector3::up * probe + outward * probe;
    const Vector3 to = from + Vector3::down * (3.0f * probe);
    btCollisionWorld::ClosestRayResultCallback ray(ToBt(from), ToBt(to));
    ray.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    auto* object = const_cast<btCollisionObject*>(&p->object);
    // Tests the single object without the broadphase, so nothing lying in front of it can take the
    // hit.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), ToBt(from)),
                                    btTransform(btQuaternion::getIdentity(), ToBt(to)), object, p->shape.get(),
                                    object->getWorldTransform(), ray);
    return ray.hasHit() ? FromBt(ray.m_hitNormalWorld).normalized() : fallback;
}

// ---- Physics ------------------------------------------------------------------------------

namespace {

// Checks and normalises the arguments shared by the casts. False means there is nothing to cast,
// and callers report no hit; closestOnly is left to them.
bool MakeQuery(const Vector3& origin, const Vector3& direction, float maxDistance, float radius, uint32_t layerMask,
               QueryTriggerInteraction triggers, const PhysicsWorld& world, PhysicsWorld::Query& q) {
    // Written as a negated comparison so that a NaN distance fails too. The direction must be at
    // least 1e-6 long to be normalised.
    if (direction.sqrMagnitude() < 1e-12f || !(maxDistance > 0.0f)) return false;
    q.origin = origin;
    q.direction = direction.normalized();
    q.distance = std::min(maxDistance, Physics::kMaxQueryDistance);
    // Zero, negative and NaN radii all become 0, which makes Cast use a ray.
    q.radius = radius > 0.0f ? radius : 0.0f;
    q.layerMask = layerMask;
    q.hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? world.queriesHitTriggers
                                                                   : triggers == QueryTriggerInteraction::Collide;
    return true;
}

// Result buffer shared by CastClosest and CastInto to save an allocation per query. Its contents
// last until the next cast, so both copy out what they need.
std::vector<RaycastHit>& Scratch() {
    static std::vector<RaycastHit> hits;
    return hits;
}

// Passing a null `hit` asks just whether something is in the way. On a miss the caller's hit is
// not written.
bool CastClosest(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    PhysicsWorld::Query q;
    if (!w || !MakeQuery(origin, direction, maxDistance, radius, layerMask, triggers, *w, q)) return false;
    q.closestOnly = true;
    std::vector<RaycastHit>& hits = Scratch();
    w->Cast(q, hits);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

int CastInto(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* results, int capacity,
             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    PhysicsWorld::Query q;
    // The world is tested first because MakeQuery is given a reference to it.
    if (!w || capacity <= 0 || !results || !MakeQuery(origin, direction, maxDistance, radius, layerMask, triggers, *w, q))
        return 0;
    std::vector<RaycastHit>& hits = Scratch();
    w->Cast(q, hits);
    // Cast has already sorted the hits, so a buffer of 4 offered 7 hits receives the 4 nearest.
    // Entries past the returned count are not touched.
    const int n = std::min(capacity, static_cast<int>(hits.size()));
    std::copy_n(hits.begin(), n, results);
    return n;
}

// Uses a vector of its own instead of Scratch, since the result is handed to the caller.
std::vector<RaycastHit> CastAll(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    PhysicsWorld* w = PhysicsWorld::Get();
    PhysicsWorld::Query q;
    if (w && MakeQuery(origin, direction, maxDistance, radius, layerMask, triggers, *w, q)) w->Cast(q, hits);
    return hits;
}

} // namespace

// A hit holds a plain collider pointer, so both lookups need the collider to be still alive.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    return CastClosest(origin, 0.0f, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return CastClosest(origin, 0.0f, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    return CastAll(origin, 0.0f, direction, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, RaycastHit* results, int capacity,
                             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return CastInto(origin, 0.0f, direction, results, capacity, maxDistance, layerMask, triggers);
}

// A radius of zero or less makes this behave as a Raycast.
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return CastClosest(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
    return CastAll(origin, radius, direction, maxDistance, layerMask, triggers);
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* results,
                                int capacity, float maxDistance, uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    return CastInto(origin, radius, direction, results, capacity, maxDistance, layerMask, triggers);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetIgnore(a, b, ignore);
}

// Reading goes through Find, which can return null; no pair is ignored in that case.
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w && w->IsIgnored(a, b);
}

Vector3 Physics::gravity() {
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->gravity() : PhysicsWorld::kDefaultGravity;
}

// Without a current World the setting is dropped, as it is for the other setters.
void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->queriesHitTriggers = hit;
}

} // namespace engine
