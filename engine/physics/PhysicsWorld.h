#pragma once
// PhysicsWorld: the Bullet world behind the colliders, bodies and joints of one engine World,
// created on first use (World::GetModule). One Bullet world serves the whole engine World:
// objects of an unloaded scene are destroyed with it, so at any time the world holds the
// colliders of the loaded scene (and of the persistent one).
//
// Engine-internal: components register themselves from their enable hooks; game code talks
// to Physics and the components.
//
// Keeping up with transforms: every collider remembers the Transform::version() its Bullet
// pose was taken at. Sync() runs before every query, every character move and every step,
// and refreshes the colliders whose transform moved or whose shape changed since.

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class CharacterController;
class CharacterJoint;
class Collider;
class Rigidbody;

// Bullet side of a registered collider.
struct ColliderProxy {
    btCollisionObject object;
    std::shared_ptr<btCollisionShape> shape; // null: nothing to collide with (an empty mesh)
    Vector3 scale;                           // world scale the shape was built for
    uint64_t transformVersion = 0;           // of the pose in `object`
    bool shapeDirty = true;
    bool inWorld = false;
    Rigidbody* body = nullptr; // the body it is simulated with, if any
};

// Bullet side of a registered rigid body.
struct BodyState {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::shared_ptr<btCollisionShape>> children; // kept alive for `compound`
    // From the object's frame (world position and rotation) to the body's centre of mass.
    btTransform principal = btTransform::getIdentity();
    // Object-frame poses after the last two steps, for interpolation.
    btTransform previous = btTransform::getIdentity(), current = btTransform::getIdentity();
    uint64_t writtenVersion = 0; // transform version right after the world last wrote it
    bool dirty = true;           // shape, mass or mode changed: rebuild before use
    bool inWorld = false;
};

// Bullet side of a registered joint.
struct JointState {
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    Rigidbody* a = nullptr; // the joint's own body
    Rigidbody* b = nullptr; // connected body, or null for the world
    // Joint frame in each side's object frame (world frame for b == null), taken at first build.
    btTransform frameA, frameB;
    bool framesTaken = false;
    uint64_t connectedId = 0; // body the frames were taken against (0: the world)
    bool dirty = true;
};

// A contact found by a character sweep.
struct SweepContact {
    Collider* collider = nullptr;
    Vector3 point, normal; // normal faces the mover
    float distance = 0.0f;
};

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current World's physics, created when missing; null without a World.
    static PhysicsWorld* Get();
    // The current World's physics if it exists.
    static PhysicsWorld* Find();

    int slotOrder() const override { return -100; }
    void OnFixedStep(float dt) override;
    void OnAnimate() override;

    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* rb);
    void Unregister(Rigidbody* rb);
    void BodyChanged(Rigidbody* rb);
    void Register(CharacterJoint* j);
    void Unregister(CharacterJoint* j);
    void JointChanged(CharacterJoint* j);
    // A collider's shape settings changed: the next Sync looks at every collider.
    void ShapeChanged() { shapesDirty_ = true; }

    // Refreshes every moved or changed collider, then rebuilds changed bodies and joints.
    void Sync();
    // Refreshes one collider (after a character move).
    void SyncCollider(Collider* c);

    struct Query {
        Vector3 origin;
        Vector3 direction; // normalised
        float distance = 0.0f;
        float radius = 0.0f; // 0: a ray
        uint32_t layerMask = Physics::kDefaultRaycastLayers;
        bool hitTriggers = true;
        bool closestOnly = false;
    };
    // Fills `out` with one hit per collider sorted by distance; returns how many were found
    // (may exceed what the caller keeps).
    void Cast(const Query& q, std::vector<RaycastHit>& out);

    // Nearest obstacle of `mover` along `motion` for a capsule of the given cap centres
    // (world) and radius; hits whose normal does not face the motion are skipped.
    bool SweepCharacter(const CharacterController& mover, const Vector3& bottom, const Vector3& top, float radius,
                        const Vector3& motion, SweepContact& contact);

    // The face normal of `c` just below `point` and a little `outward` of it (horizontal), where
    // a sweep touched it: an edge touched by a capsule reports the face it leads onto. Falls back
    // to `fallback` when the probe finds no face.
    Vector3 SurfaceNormalBelow(const Collider* c, const Vector3& point, const Vector3& outward, float probe,
                               const Vector3& fallback) const;

    void SetIgnore(const Collider* a, const Collider* b, bool ignore);
    bool IsIgnored(const Collider* a, const Collider* b) const;
    // Drops the ignored pairs of a collider that is being destroyed.
    void Forget(const Collider* c);

    static constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
    const Vector3& gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers = true;

    btDiscreteDynamicsWorld& bullet() { return *world_; }

private:
    void Place(Collider* c);
    void Unplace(Collider* c);
    void RebuildBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void RebuildJoint(CharacterJoint* j);
    void RemoveJoint(CharacterJoint* j);
    // Marks the joints on or connected to `rb` for rebuilding.
    void JointsOf(const Rigidbody* rb);
    // Ignored pairs are applied to the Bullet objects that simulate the two colliders; they are
    // taken off an object before it changes role or goes away, and put back in Sync.
    struct AppliedPair {
        btCollisionObject* a = nullptr;
        btCollisionObject* b = nullptr;
    };
    void Unapply(AppliedPair& applied);
    void UnapplyPairsOf(const Collider* c);
    void ApplyPairs();
    btCollisionObject* SimulatedObject(const Collider* c) const;
    void WriteBodyPoses(bool interpolate);
    void ProjectJoints();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<CharacterJoint*> joints_;
    std::unordered_map<uint64_t, Collider*> byId_; // registered colliders
    Vector3 gravity_ = kDefaultGravity;
    bool bodiesDirty_ = false;
    bool jointsDirty_ = false;
    bool pairsDirty_ = false;
    bool shapesDirty_ = true;      // a collider's shape changed since the last full sync
    uint64_t syncedChanges_ = 0;   // transform and mesh change counts at the last full sync
    // Ignored pairs by instance id, smaller first.
    std::map<std::pair<uint64_t, uint64_t>, AppliedPair> ignored_;
};

} // namespace engine
