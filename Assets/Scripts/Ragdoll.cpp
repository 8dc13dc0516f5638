/*
 * Turns an animated character into a limp, physics-driven one and back. Trigger gets or adds the
 * component and calls Activate, which has Build fit the bones listed in Defs with bodies,
 * colliders and joints, held still until Activate releases and pushes them. Update hides the
 * character when an armed timer runs out. Deactivate freezes the bodies and puts back the bone
 * poses Build saved; Teardown does the same, then removes the physics components and itself. parts
 * is the record that Activate, Deactivate and Teardown walk.
 */
#include "Ragdoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <cmath>

using namespace engine;

// Each row gives bone, parent, tip, shape and mass. Hips has no parent and so gets no joint: the
// other limbs hang from it. On a complete rig the masses add up to 15.7.
const std::array<Ragdoll::Def, 12> Ragdoll::Defs = {
    D("Hips", "", "Spine1", kBox, 2.5f),
    D("Spine1", "Hips", "Spine2", kBox, 1.8f),
    D("Spine2", "Spine1", "Neck", kBox, 1.8f),
    D("Head", "Spine2", "HeadTop_End", kSphere, 1.0f),
    D("LeftArm", "Spine2", "LeftForeArm", kCapsule, 0.9f),
    D("LeftForeArm", "LeftArm", "LeftHand", kCapsule, 0.7f),
    D("RightArm", "Spine2", "RightForeArm", kCapsule, 0.9f),
    D("RightForeArm", "RightArm", "RightHand", kCapsule, 0.7f),
    D("LeftUpLeg", "Hips", "LeftLeg", kCapsule, 1.5f),
    D("LeftLeg", "LeftUpLeg", "LeftFoot", kCapsule, 1.2f),
    D("RightUpLeg", "Hips", "RightLeg", kCapsule, 1.5f),
    D("RightLeg", "RightUpLeg", "RightFoot", kCapsule, 1.2f),
};

namespace {

// Bodies: light damping so the fall looks loose, capped spin so limbs never blur.
constexpr float kAngularDamping = 0.05f;
constexpr float kLinearDamping = 0.02f;
constexpr float kMaxAngularSpeed = 30.0f; // rad/s
// Colliders never shrink below this length (world units of the bone's space).
constexpr float kMinBoneLength = 0.15f;

// 0 x, 1 y, 2 z: the axis the bone mostly runs along.
int Dom(const Vector3& v) {
    // Ties go to x first, then to y: (1, 1, 0) gives 0 and (0, 2, 2) gives 1.
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= az && ax >= ay) return 0;
    if (az <= ay) return 1;
    return 2;
}

template <class T>
T* GetOrAdd(Object* o) {
    if (T* c = o->GetComponent<T>()) return c;
    return o->AddComponent<T>();
}

void CollectTransforms(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (Transform* c : t->children()) CollectTransforms(c, out);
}

} // namespace

Ragdoll* Ragdoll::Trigger(Transform* character, const Vector3& hitPoint, const Vector3& dir, float forceScale,
                          bool autoDespawn) {
    if (!character) return nullptr;
    Ragdoll* rd = GetOrAdd<Ragdoll>(character->object());
    // Activate also returns true for a character that is already falling, so a repeated Trigger
    // hands back the running ragdoll without pushing it again.
    return rd->Activate(hitPoint, dir, forceScale, autoDespawn) ? rd : nullptr;
}

void Ragdoll::Resolve() {
    Object* self = object();
    anim = self->GetComponentInChildren<Animator>(true);
    cc = self->GetComponent<CharacterController>();
    smr = self->GetComponentInChildren<SkinnedMeshRenderer>(true);
    map.clear();
    std::vector<Transform*> all;
    CollectTransforms(transform(), all);
    for (Transform* t : all) {
        const std::string& n = t->object()->name();
        // Stored without the prefix, since Defs uses the short names. If two bones share a name,
        // the one met later in the depth-first walk replaces the earlier.
        if (n.compare(0, Prefix.size(), Prefix) == 0) map[n.substr(Prefix.size())] = t;
    }
    resolved = true;
}

Transform* Ragdoll::B(std::string_view n) const {
    if (n.empty()) return nullptr;
    auto it = map.find(std::string(n));
    return it == map.end() ? nullptr : it->second.get();
}

Collider* Ragdoll::MakeCollider(Transform* bt, const Def& d) {
    Transform* tip = B(d.tip);
    // The vector to the tip, in the bone's own space, sets length, centre and direction of the
    // collider. Without a tip the bone counts as one unit long, pointing up.
    const Vector3 v = tip ? bt->InverseTransformPoint(tip->position()) : Vector3::up;
    const float len = Mathf::Max(v.magnitude(), kMinBoneLength);
    const Vector3 centre = v / 2.0f;
    const int dom = Dom(v);
    Object* o = bt->object();
    switch (d.shape) {
    case kBox: {
        BoxCollider* box = GetOrAdd<BoxCollider>(o);
        // The box is full length along the bone and nine tenths of it across. A tip at (0, 2, 0)
        // gives size (1.8, 2, 1.8) around centre (0, 1, 0).
        Vector3 size(0.9f * len, 0.9f * len, 0.9f * len);
        size[dom] = len;
        box->SetSize(size);
        box->SetCenter(centre);
        return box;
    }
    case kSphere: {
        SphereCollider* sphere = GetOrAdd<SphereCollider>(o);
        sphere->SetRadius(len / 2.0f);
        sphere->SetCenter(centre);
        return sphere;
    }
    default: {
        CapsuleCollider* capsule = GetOrAdd<CapsuleCollider>(o);
        capsule->SetDirection(dom);
        capsule->SetHeight(len);
        // The limits keep the capsule's width below its height. Length 2 gives radius 0.44; the
        // minimum length 0.15 would give 0.033 and is raised to 0.05, still under its upper limit
        // of 0.0675.
        capsule->SetRadius(Mathf::Clamp(0.22f * len, 0.05f, 0.45f * len));
        capsule->SetCenter(centre);
        return capsule;
    }
    }
}

void Ragdoll::Build() {
    // One build serves later activations too, so the local poses stored in parts remain those of
    // the first build.
    if (built) return;
    if (!resolved) Resolve();

    std::unordered_map<std::string_view, Rigidbody*> bodies;
    for (const Def& d : Defs) {
        Transform* bt = B(d.bone);
        if (!bt) continue;
        Rigidbody* rb = GetOrAdd<Rigidbody>(bt->object());
        rb->SetMass(d.mass);
        rb->SetUseGravity(true);
        // Kinematic here, with the collider disabled below, so that the new parts leave the
        // character alone until Activate switches them over.
        rb->SetIsKinematic(true);
        rb->SetInterpolation(true);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
        rb->SetAngularDrag(kAngularDamping);
        rb->SetDrag(kLinearDamping);
        rb->SetMaxAngularVelocity(kMaxAngularSpeed);
        bodies[d.bone] = rb;
        Collider* col = MakeCollider(bt, d);
        col->SetEnabled(false);
        bt->object()->SetLayer(IgnoreRaycastLayer);
        parts.push_back(Part{bt, rb, col, bt->localPosition(), bt->localRotation()});
    }

    // Joints need a second pass so that the parent bodies exist whatever the order of the table. A
    // bone whose parent is missing from the rig gets a body but no joint.
    for (const Def& d : Defs) {
        if (d.parent.empty()) continue;
        Transform* bt = B(d.bone);
        auto parentBody = bodies.find(d.parent);
        if (!bt || parentBody == bodies.end()) continue;
        CharacterJoint* joint = GetOrAdd<CharacterJoint>(bt->object());
        joint->SetConnectedBody(parentBody->second);
        joint->SetAnchor(Vector3::zero);
        Transform* tip = B(d.tip);
        Vector3 axis = tip ? bt->InverseTransformPoint(tip->position()).normalized() : Vector3::right;
        // A tip lying on the bone itself leaves no usable direction, so the twist axis falls back
        // to right.
        if (axis.sqrMagnitude() < 0.0001f) axis = Vector3::right;
        joint->SetAxis(axis);
        // The swing axis must not run parallel to the twist axis: a bone along (0, 1, 0) takes
        // forward, one along (1, 0, 0) takes up.
        joint->SetSwingAxis(std::fabs(axis.y) < 0.9f ? Vector3::up : Vector3::forward);
        joint->SetLowTwistLimit(-twistLimit);
        joint->SetHighTwistLimit(twistLimit);
        joint->SetSwing1Limit(swingLimit);
        joint->SetSwing2Limit(swingLimit);
    }
    // A rig without the table's bones stays unbuilt, so Deactivate leaves its controller alone.
    built = !parts.empty();
}

bool Ragdoll::Activate(const Vector3& worldHitPoint, const Vector3& worldDir, float forceScale, bool autoDespawn) {
    // A second hit during a fall changes nothing, neither the despawn timer nor the autoDespawn
    // choice of the first.
    if (_isRagdolling) return true;
    Build();
    if (parts.empty()) return false;

    _isRagdolling = true;
    despawnArmed = autoDespawn;
    despawnTimer = autoDespawnSeconds;
    if (anim) anim->SetEnabled(false);
    // Read before the controller is switched off, so that Deactivate can return it to the state it
    // had.
    ccWasEnabled = cc && cc->enabled();
    if (cc) cc->SetEnabled(false);
    // The bones now travel away from where the animation would hold them, and the mesh has to keep
    // following even when it counts as out of view.
    if (smr) smr->updateWhenOffscreen = true;

    // A hit without a usable direction throws the character along its own forward.
    const Vector3 dir = worldDir.sqrMagnitude() > 0.0001f ? worldDir.normalized() : transform()->forward();

    // Limbs must not catch on the living characters' capsules (the own one is off anyway).
    const std::vector<CharacterController*> controllers = Object::FindObjectsOfType<CharacterController>(true);
    const Part* nearest = nullptr;
    float nearestSq = 0.0f;
    for (const Part& p : parts) {
        Collider* col = p.col.get();
        Rigidbody* rb = p.rb.get();
        if (col) {
            col->SetEnabled(true);
            for (CharacterController* other : controllers)
                if (other != cc.get()) Physics::IgnoreCollision(col, other, true);
        }
        if (rb) {
            // Released before the velocities are set, because a kinematic body does not move by
            // velocity. forceScale multiplies the launch and the lift alike but leaves the random
            // spin as it is.
            rb->SetIsKinematic(false);
            rb->SetVelocity((dir * launchSpeed + Vector3(0.0f, upBoost, 0.0f)) * forceScale);
            // Drawn x, y, z in turn so a seeded run tumbles the same way.
            const float wx = Random::Range(-spin, spin);
            const float wy = Random::Range(-spin, spin);
            const float wz = Random::Range(-spin, spin);
            rb->SetAngularVelocity(Vector3(wx, wy, wz));
        }
        if (Transform* tf = p.tf.get()) {
            const float sq = (tf->position() - worldHitPoint).sqrMagnitude();
            // The first bone is taken unconditionally; after that only a strictly closer one wins,
            // so a tie stays with the earlier row of Defs.
            if (!nearest || sq < nearestSq) {
                nearest = &p;
                nearestSq = sq;
            }
        }
    }
    // All bodies already share the launch velocity. This extra impulse goes only to the bone
    // closest to the hit, applied at the hit point, so the struck part leads the fall.
    if (nearest && nearest->rb)
        nearest->rb->AddForceAtPosition(dir * hitImpulse * forceScale, worldHitPoint, ForceMode::Impulse);
    return true;
}

void Ragdoll::Update() {
    if (!despawnArmed || !_isRagdolling) return;
    despawnTimer -= Time::deltaTime();
    if (despawnTimer <= 0.0f) {
        despawnArmed = false;
        // The character is hidden, not destroyed, and its bones stay as they fell until Deactivate
        // is called.
        object()->SetActive(false);
    }
}

void Ragdoll::Deactivate() {
    _isRagdolling = false;
    despawnArmed = false;
    if (built) {
        for (const Part& p : parts) {
            if (Rigidbody* rb = p.rb.get()) {
                // The motion is cleared while the body is still dynamic, so no leftover speed is
                // carried into the next activation.
                rb->SetVelocity(Vector3::zero);
                rb->SetAngularVelocity(Vector3::zero);
                rb->SetIsKinematic(true);
            }
            if (Collider* col = p.col.get()) col->SetEnabled(false);
            if (Transform* tf = p.tf.get()) {
                tf->SetLocalPosition(p.lp);
                tf->SetLocalRotation(p.lr);
            }
        }
        if (smr) smr->updateWhenOffscreen = false;
        if (cc) cc->SetEnabled(ccWasEnabled);
    }
    // Comes after the bones are back in their saved pose, and also runs when nothing was built.
    if (anim) anim->SetEnabled(true);
}

void Ragdoll::Teardown() {
    // Has to come first: it restores the pose from parts, which is emptied below.
    Deactivate();
    for (const Part& p : parts) {
        // On each bone the joint goes before the body it acts on.
        if (Transform* tf = p.tf.get())
            if (CharacterJoint* joint = tf->object()->GetComponent<CharacterJoint>()) Object::Destroy(joint);
        if (Collider* col = p.col.get()) Object::Destroy(col);
        if (Rigidbody* rb = p.rb.get()) Object::Destroy(rb);
    }
    parts.clear();
    built = false;
    Object::Destroy(this);
}
