#pragma once
// Ragdoll: turns an animated humanoid into a limp physics body and back. Added on demand; the
// first Activate builds rigid bodies, colliders and joints for twelve bones of the rig from a
// fixed table; Deactivate restores the animated pose (keeping the built bodies, kinematic and
// with colliders off); Teardown removes everything it built and the component itself.
// The built bones sit on the ignore-raycast layer for good.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Animator;
class CharacterController;
class Collider;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
} // namespace engine

class Ragdoll : public engine::Behaviour {
public:
    // The rig's bone-name prefix.
    static constexpr std::string_view Prefix = "mixamorig:";
    // The layer default ray casts skip.
    static constexpr int IgnoreRaycastLayer = 2;

    enum Shape { kCapsule = 0, kBox = 1, kSphere = 2 };

    // One row of the bone table. Names are without the prefix; an empty parent is the root.
    struct Def {
        std::string_view bone;
        std::string_view parent;
        // Bone or end marker the collider reaches towards.
        std::string_view tip;
        int shape = kCapsule;
        float mass = 1.0f;
    };
    static constexpr Def D(std::string_view b, std::string_view p, std::string_view t, int s, float m) {
        return Def{b, p, t, s, m};
    }
    // Order of building bodies and joints.
    static const std::array<Def, 12> Defs;

    // One built bone.
    struct Part {
        engine::Handle<engine::Transform> tf;
        engine::Handle<engine::Rigidbody> rb;
        engine::Handle<engine::Collider> col;
        // Local pose at build time.
        engine::Vector3 lp;
        engine::Quaternion lr;
    };

    // World units/s given to every bone along the shot.
    float launchSpeed = 11.0f;
    // Extra upward speed so the body tumbles.
    float upBoost = 4.5f;
    // Impulse at the bone nearest the hit.
    float hitImpulse = 70.0f;
    // Bound of the random angular speed per axis (rad/s).
    float spin = 7.0f;
    // Joint limits, degrees.
    float twistLimit = 25.0f;
    float swingLimit = 48.0f;
    // Seconds before a despawning body's object is deactivated.
    float autoDespawnSeconds = 3.0f;

    // Gets or adds the component on the character's object and activates it; null when the
    // character is missing or no bone could be built.
    static Ragdoll* Trigger(engine::Transform* character, const engine::Vector3& hitPoint, const engine::Vector3& dir,
                            float forceScale, bool autoDespawn);

    // Limp from a successful Activate until Deactivate or Teardown.
    bool IsRagdolling() const { return _isRagdolling; }
    // Makes the body limp and launches it along worldDir (the character's forward when zero).
    // True when the body is (already or now) limp; a limp body is not launched again.
    bool Activate(const engine::Vector3& worldHitPoint, const engine::Vector3& worldDir, float forceScale,
                  bool autoDespawn);
    // Ends the limp state and puts every bone back on its stored local pose.
    void Deactivate();
    // Deactivate, then removes every joint, collider and body built, and this component.
    void Teardown();

protected:
    void Update() override;

private:
    void Resolve();
    engine::Transform* B(std::string_view n) const;
    void Build();
    engine::Collider* MakeCollider(engine::Transform* bt, const Def& d);

    bool _isRagdolling = false;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::CharacterController> cc;
    engine::Handle<engine::SkinnedMeshRenderer> smr;
    bool resolved = false;
    bool built = false;
    bool ccWasEnabled = false;
    bool despawnArmed = false;
    float despawnTimer = 0.0f;
    std::vector<Part> parts;
    std::unordered_map<std::string, engine::Handle<engine::Transform>> map;
};
