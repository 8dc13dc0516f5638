#pragma once
// NavMeshBuilder: navigation mesh data from the physics colliders under a root (Recast).

#include "engine/math/Bounds.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class Transform;

struct NavMeshBuildSettings {
    // The walking agent, world units and degrees.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.75f; // tallest step
    float agentSlope = 45.0f; // steepest walkable slope
    // Voxel size; 0 picks agentRadius / 2 (a furnished 120×80 room at radius 2.5 builds in a
    // few milliseconds). Cell height is half the cell size.
    float cellSize = 0.0f;
    // Smallest island kept, in cells.
    int minRegionArea = 8 * 8;
};

struct NavMeshBuildResult {
    NavMeshData data;    // invalid when nothing walkable was found
    int sourceCount = 0; // colliders that went into the build
};

class NavMeshBuilder {
public:
    // Builds from every enabled, non-trigger collider on an active object under `root` (root
    // included, all layers; character controllers left out) whose bounds touch `bounds`.
    static NavMeshBuildResult Build(const Transform* root, const Bounds& bounds, const NavMeshBuildSettings& settings);

private:
    // The Recast pipeline over world-space triangles (front faces (v1-v0)x(v2-v0) up for floors).
    static NavMeshData BuildFromTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                          const Bounds& bounds, const NavMeshBuildSettings& settings);
};

} // namespace engine
