// Navigation mesh bakes of the game's three rooms with the game's agent (radius 2.5, height 12,
// climb 4, slope 45) over the room's drawn bounds grown by 12, as the seekers bake them. Each
// iteration bakes twice: through NavMeshBuilder (collider walk, triangles, Recast, Detour data)
// and through Recast and Detour alone on the same triangles with the same configuration.
// Reported: the engine's median bake (the benchmark time), rawMs (Recast's median) and
// ratio (engine / raw, medians of the same run).

#include "Assets/Characters/CharacterClimb.h"
#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// The seekers' agent, as the game bakes it.
NavMeshBuildSettings GameAgent() {
    NavMeshBuildSettings s;
    s.agentRadius = CharacterClimb::kRadius;
    s.agentHeight = CharacterClimb::kHeight;
    s.agentClimb = CharacterClimb::kPathClimb;
    s.agentSlope = CharacterClimb::kSlope;
    return s;
}

// Merges the bounds of the renderers found under the room. The box must be settled before
// ColliderTriangles runs, because it decides which colliders count, and both bakes receive the
// same one.
Bounds DrawnBounds(const Object* room) {
    // This unit box at the room's position survives only when no renderer is found. The first
    // renderer replaces it instead of growing it, so the room's own position does not stretch the
    // result.
    Bounds b(room->transform()->position(), Vector3::one);
    bool first = true;
    for (const Renderer* r : room->GetComponentsInChildren<Renderer>(false)) {
        if (first) b = r->bounds();
        else b.Encapsulate(r->bounds());
        first = false;
    }
    b.Expand(12.0f);
    return b;
}

// An indexed triangle list: three consecutive indices form one triangle, so the triangle count is
// indices.size() / 3.
struct Triangles {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

// The bounds test is made per collider, not per triangle, so a collider that crosses the edge
// brings its outlying triangles too. Recast clips those to the heightfield when it rasterizes
// them.
Triangles ColliderTriangles(const Object* room, const Bounds& bounds) {
    Triangles t;
    for (const Collider* c : room->GetComponentsInChildren<Collider>(false)) {
        // Character controllers are colliders as well; baking them in would leave obstacles where
        // characters merely happened to stand.
        if (!c->isActiveAndEnabled() || c->isTrigger() || dynamic_cast<const CharacterController*>(c)) continue;
        if (c->bounds().Intersects(bounds)) c->AppendWorldTriangles(t.vertices, t.indices);
    }
    return t;
}

// Recast's pipeline and Detour's tile data as the library's own samples run them, with the
// configuration NavMeshBuilder derives from the same settings.
bool RawBake(const Triangles& t, const Bounds& bounds, const NavMeshBuildSettings& s) {
    // Sizes become whole cells here. Radius 2.5 gives cs 1.25 and ch 0.625; height 12 / 0.625 =
    // 19.2 rounds up to 20, climb 4 / 0.625 = 6.4 rounds down to 6, and radius 2.5 / 1.25 is 2.
    // Rounding this way keeps the voxel agent from being smaller, or climbing higher, than the
    // real one.
    rcConfig cfg{};
    cfg.cs = s.agentRadius * 0.5f;
    cfg.ch = cfg.cs * 0.5f;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // In cells, not world units: max(20, 15) / 1.25 = 16 for a radius of 2.5. Since cs is half the
    // radius, the 12-cell floor equals six radii and the eight-radius term wins.
    cfg.maxEdgeLen = static_cast<int>(std::max(s.agentRadius * 8.0f, 12.0f * cfg.cs) / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = s.minRegionArea;
    cfg.mergeRegionArea = 20 * 20;
    // Six is also Detour's limit; dtCreateNavMeshData refuses polygons with more vertices.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const Vector3 mn = bounds.min(), mx = bounds.max();
    // rcVcopy reads three floats from the address, so Vector3 has to keep x, y and z next to each
    // other.
    rcVcopy(cfg.bmin, &mn.x);
    rcVcopy(cfg.bmax, &mx.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Passing false turns off Recast's logging and timers, which would otherwise add to the
    // measured time.
    rcContext ctx(false);
    const float* verts = &t.vertices[0].x;
    const int nv = static_cast<int>(t.vertices.size());
    const int nt = static_cast<int>(t.indices.size() / 3);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Triangles start as unwalkable and the marking step changes only those within the slope
    // limit. Steeper ones are still rasterized, so they block the way without becoming ground.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, t.indices.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, verts, nv, t.indices.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    // The filters edit the same spans in turn: the first makes low obstacles within the climb
    // walkable, the second drops spans beside too high a drop, the third drops those with less
    // than walkableHeight cells of headroom. Running the first one last could bring back spans the
    // others had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    // The compact field replaces the solid one from here on. It must itself live until
    // rcBuildPolyMeshDetail, which samples heights from it.
    rcFreeHeightField(solid);
    // Shrinks the walkable area by the agent's radius, two cells here, so that a path can be
    // followed by the agent's centre. The distance field and regions must be built from the
    // shrunken area.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    // rcBuildPolyMesh leaves the flags at zero, and Detour's query filter passes only polygons
    // that share a flag with it.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;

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
    // Detour takes the agent's sizes in world units, so these come from the settings and not from
    // the rounded cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* tile = nullptr;
    int tileSize = 0;
    const bool ok = dtCreateNavMeshData(&params, &tile, &tileSize);
    // Only the cost of building the tile matters, so the data is thrown away. Detour allocated it,
    // hence dtFree, which also accepts the null left by a failed build.
    dtFree(tile);
    rcFreePolyMeshDetail(dmesh);
    rcFreePolyMesh(pmesh);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
    return ok;
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count yields the upper
// middle value: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_RoomNavBake(benchmark::State& state) {
    World world;
    const char* map = maps::kRoomMaps[static_cast<size_t>(state.range(0))];
    const maps::LoadedRoom room = maps::LoadRoom(map);
    if (!room.root) {
        state.SkipWithError("room did not load");
        return;
    }
    state.SetLabel(map);
    const Bounds bounds = DrawnBounds(room.root);
    const NavMeshBuildSettings agent = GameAgent();
    // Gathered once, outside the clock. The raw time therefore excludes the collider walk that the
    // engine's time includes, and the ratio carries that difference.
    const Triangles triangles = ColliderTriangles(room.root, bounds);
    std::vector<double> engineTimes, rawTimes;
    for (auto _ : state) {
        // The stamp t1 closes the engine's span and opens the raw one. The result r lives to the
        // end of the iteration, so its destruction falls in neither.
        const Clock::time_point t0 = Clock::now();
        NavMeshBuildResult r = NavMeshBuilder::Build(room.root->transform(), bounds, agent);
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(RawBake(triangles, bounds, agent));
        const Clock::time_point t2 = Clock::now();
        // Only the engine's span is handed to the library; the raw bake would otherwise inflate
        // the reported time.
        state.SetIterationTime(Seconds(t0, t1));
        engineTimes.push_back(Seconds(t0, t1));
        rawTimes.push_back(Seconds(t1, t2));
    }
    const double engineMedian = Median(engineTimes), rawMedian = Median(rawTimes);
    state.counters["triangles"] = static_cast<double>(triangles.indices.size() / 3);
    state.counters["engineMs"] = engineMedian * 1e3;
    state.counters["rawMs"] = rawMedian * 1e3;
    state.counters["ratio"] = rawMedian > 0.0 ? engineMedian / rawMedian : 0.0;
}
// The range gives the indices 0, 1 and 2 into kRoomMaps. Manual time relies on SetIterationTime
// being called in each iteration.
BENCHMARK(BM_RoomNavBake)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
