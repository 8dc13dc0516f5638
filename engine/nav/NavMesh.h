#pragma once
// NavMesh: the navigation mesh data added to the current World, and the queries over it.
//
//   NavMeshBuildResult r = NavMeshBuilder::Build(room, bounds, settings);
//   NavMeshDataInstance inst = NavMesh::AddNavMeshData(r.data);
//   NavMeshPath path;
//   if (NavMesh::CalculatePath(from, to, path) && path.status == NavMeshPathStatus::Complete) ...
//   NavMesh::RemoveNavMeshData(inst);
//
// Queries span every added instance. Instances belong to the World they were added in.

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Built navigation mesh data: immutable, cheap to copy (shared).
class NavMeshData {
public:
    NavMeshData() = default;

    bool valid() const { return blob_ && !blob_->empty(); }
    // World box the data was built in.
    const Bounds& bounds() const { return bounds_; }

private:
    friend class NavMeshBuilder;
    friend class NavWorld;

    std::shared_ptr<const std::vector<unsigned char>> blob_; // a Detour tile
    Bounds bounds_;
    float agentRadius_ = 0.0f;
    float agentHeight_ = 0.0f;
};

// Handle to added data. Reads invalid once removed (or when adding failed).
class NavMeshDataInstance {
public:
    NavMeshDataInstance() = default;

    bool valid() const;
    // Same as NavMesh::RemoveNavMeshData(*this).
    void Remove();
    uint64_t id() const { return id_; }

private:
    friend class NavWorld;
    explicit NavMeshDataInstance(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0.0f;
    bool hit = false;
};

enum class NavMeshPathStatus {
    Complete, // reaches the target
    Partial,  // ends at the reachable point closest to the target
    Invalid,  // an end could not be mapped onto the mesh, or no mesh
};

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    // Straight-line path: the (mapped) start first, then each turn, then the (mapped) end.
    std::vector<Vector3> corners;
};

struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices; // three per triangle
    std::vector<int> areas;   // one per triangle
};

class NavMesh {
public:
    // Adds built data; the instance is invalid when the data is.
    static NavMeshDataInstance AddNavMeshData(const NavMeshData& data);
    static void RemoveNavMeshData(NavMeshDataInstance& instance);
    static void RemoveAllNavMeshData();

    // The nearest point of any added mesh within `maxDistance` (a sphere) of `position`.
    static bool SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance);

    // Path from `source` to `target` over the mesh `source` maps onto. Returns false and an
    // Invalid path when an end cannot be mapped; a Partial path still returns true.
    static bool CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path);

    // Every polygon of every added mesh, as triangles.
    static NavMeshTriangulation CalculateTriangulation();
};

} // namespace engine
