#pragma once
// Physics: queries against the colliders of the current World, and the world settings.
//
// Queries see every collider created, enabled, moved or scaled before the call, transforms
// moved by script earlier in the frame included. Rules shared by every cast:
//   - one hit per collider (its nearest), sorted by distance, ties by collider creation order;
//     the NonAlloc forms fill the caller's buffer and drop the rest silently;
//   - a ray that starts inside a collider, or a sweep that starts overlapping one, does not
//     report it (a shot fired from inside its shooter's capsule flies on);
//   - mesh colliders are hit on their front faces only;
//   - layers outside `layerMask` are skipped; the default mask skips layer 2 ("ignore raycast");
//   - triggers are hit when `queriesHitTriggers()` is on (the default) unless the query says
//     otherwise.
// Distances are world units along the normalised direction; an infinite maxDistance is
// clamped to kMaxQueryDistance.

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal, // follow Physics::queriesHitTriggers()
    Ignore,
    Collide,
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    // Surface normal at the point, facing the caster.
    Vector3 normal;
    float distance = 0.0f;
    // Barycentric interpolation of uv0 on the hit triangle of a mesh collider; (0, 0) otherwise.
    Vector2 textureCoord;
    // Triangle of a mesh collider's index list (all sub-meshes in order); -1 otherwise.
    int triangleIndex = -1;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    // Every layer but 2, "ignore raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kMaxQueryDistance = 100000.0f;

    // Nearest hit along the ray.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Returns the number of hits written (at most `capacity`).
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, RaycastHit* results, int capacity,
                               float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere of `radius` swept from `origin`; the hit point lies on the collider's surface.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = kInfinity,
                                                 uint32_t layerMask = kDefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* results,
                                  int capacity, float maxDistance = kInfinity,
                                  uint32_t layerMask = kDefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Collisions between the two colliders are skipped (rigid bodies, character movement)
    // until either is destroyed or the pair is restored. Queries are unaffected.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // Acceleration of rigid bodies, world units/s². Default (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    // Project-wide: whether queries hit trigger colliders. Default true.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

} // namespace engine
