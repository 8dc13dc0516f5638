/*
 * Turns collider triangles into a Detour tile that NavWorld can load. Build collects the geometry
 * under a root and passes it to BuildFromTriangles, which runs the Recast stages from voxels
 * through regions and contours to polygons. Each stage reads what an earlier one produced, so
 * their order is fixed. Recast takes agent sizes in whole cells, Detour in world units. Failure or
 * an empty result comes back as NavMeshData whose valid() is false.
 */
#include "engine/nav/NavMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

namespace {

// Every polygon gets this flag: a default Detour filter finds only polygons with flags.
constexpr unsigned short kWalkFlag = 1;
// Detour refuses to build a tile with more than 6 vertices per polygon.
constexpr int kMaxVertsPerPoly = 6;

// Puts the matching Recast free function into the pointer type, so the early returns in
// BuildFromTriangles release what was allocated.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

NavMeshData Fail(const char* step) {
    Log::Warning(std::string("[NavMesh] build failed: ") + step);
    return {};
}

} // namespace

// A null root gives an empty result. sourceCount tells how many colliders were used, even when the
// data comes out invalid.
NavMeshBuildResult NavMeshBuilder::Build(const Transform* root, const Bounds& bounds,
                                         const NavMeshBuildSettings& settings) {
    NavMeshBuildResult result;
    if (!root) return result;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    for (const Collider* c : root->object()->GetComponentsInChildren<Collider>(false)) {
        // A baked character would leave its own shape in the mesh at the place where it stood.
        if (!c->isActiveAndEnabled() || c->isTrigger() || dynamic_cast<const CharacterController*>(c)) continue;
        // This skips whole colliders only. One that straddles the bounds adds its triangles in
        // full, and rasterizing clips them to the grid.
        if (!c->bounds().Intersects(bounds)) continue;
        c->AppendWorldTriangles(vertices, indices);
        ++result.sourceCount;
    }
    result.data = BuildFromTriangles(vertices, indices, bounds, settings);
    return result;
}

NavMeshData NavMeshBuilder::BuildFromTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                               const Bounds& bounds, const NavMeshBuildSettings& settings) {
    if (indices.size() < 3) return {};
    const float radius = std::max(settings.agentRadius, 0.0f);
    // A positive height makes the rounding up below give at least one cell.
    const float height = std::max(settings.agentHeight, 0.01f);
    const float climb = std::max(settings.agentClimb, 0.0f);

    rcConfig cfg{};
    // With radius 0.5 and no cell size set, cells are 0.25 wide and 0.125 high. Height 2 becomes
    // 16 cells, climb 0.4 becomes 3 and the radius 2.
    cfg.cs = settings.cellSize > 0.0f ? settings.cellSize : std::max(radius * 0.5f, 0.05f);
    cfg.ch = cfg.cs * 0.5f;
    cfg.walkableSlopeAngle = std::clamp(settings.agentSlope, 0.0f, 89.9f);
    // Height and radius round up and climb rounds down, so rounding errs toward less walkable
    // ground.
    cfg.walkableHeight = static_cast<int>(std::ceil(height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(std::max(radius * 8.0f, 12.0f * cfg.cs) / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = std::max(settings.minRegionArea, 0);
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    // The two detail values are world distances, unlike the cell counts above.
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const Vector3 mn = bounds.min(), mx = bounds.max();
    rcVcopy(cfg.bmin, &mn.x);
    rcVcopy(cfg.bmax, &mx.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // A side shorter than half a cell rounds to zero cells.
    if (cfg.width <= 0 || cfg.height <= 0) return Fail("empty bounds");

    rcContext ctx(false);
    // Recast reads the vertices as one run of floats, so Vector3 must stay exactly three packed
    // floats.
    const float* verts = &vertices[0].x;
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(indices.size() / 3);

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("heightfield");
    // Triangles start as unwalkable and marking changes just those flat enough. The steep ones are
    // still rasterized and act as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    // The slope comes from the normal given by the winding order, so triangles wound to face down
    // stay unwalkable.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, indices.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, indices.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return Fail("rasterize");
    // This filter can make spans walkable again, so it runs before the two that remove ledges and
    // spots with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail("compact heightfield");
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so a path can treat
    // the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail("erode");
    // rcBuildRegions grows its regions from this distance field, so it must come first.
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail("distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions");

    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Fail("contours");
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return Fail("polygons");
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail("detail mesh");
    if (pmesh->npolys == 0) return {}; // nothing walkable: no data, no complaint
    // Vertex indices are 16 bits wide, with 0xffff reserved as the null index.
    if (pmesh->nverts >= 0xffff) return Fail("too many vertices for one tile");

    // Recast lifts the detail mesh by one cell height above the voxel tops; put it back on them.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Walkable ground becomes area 0, the value CalculateTriangulation later reports for it.
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These are the clamped world sizes, not the cell counts in cfg.
    params.walkableHeight = height;
    params.walkableRadius = radius;
    params.walkableClimb = climb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets box queries such as findNearestPoly skip most polygons.
    params.buildBvTree = true;
    unsigned char* tile = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tile, &tileSize)) return Fail("detour data");

    NavMeshData data;
    // Detour allocated the tile, so it is copied into the shared blob and then released with
    // dtFree.
    data.blob_ = std::make_shared<const std::vector<unsigned char>>(tile, tile + tileSize);
    dtFree(tile);
    data.bounds_ = bounds;
    // NavWorld::Add derives its search box for path ends from these two values.
    data.agentRadius_ = radius;
    data.agentHeight_ = height;
    return data;
}

} // namespace engine
