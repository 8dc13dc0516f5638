/*
 * Keeps the Detour meshes added to a World and answers nearest-point, path and triangulation
 * queries over them. Each added NavMeshData becomes an Instance with its own mesh and query
 * object, and callers hold just its id. The static NavMesh functions look up the current World's
 * NavWorld on each call and treat a missing one as having no meshes. SamplePosition and
 * CalculateTriangulation combine the instances, while a path stays inside the single instance its
 * source maps onto.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <cstring>
#include <limits>

namespace engine {

namespace {

// Size of each query's search node pool. A search that runs out of nodes ends with a partial path.
constexpr int kMaxQueryNodes = 2048;
// Limits the polygons in a path and also its corners. A longer polygon path is cut short, so its
// last polygon is not the target's and the result is Partial.
constexpr int kMaxPathPolys = 512;

// Nearest point of the polygons a box query touches, by true 3D distance.
class NearestInSphere final : public dtPolyQuery {
public:
    // Both arguments are borrowed and must outlive this object.
    NearestInSphere(const dtNavMeshQuery& query, const float* centre) : query_(query), centre_(centre) {}

    // Detour may deliver the polygons in several batches, so the best result is kept in members
    // between calls.
    void process(const dtMeshTile* /*tile*/, dtPoly** /*polys*/, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], centre_, closest, nullptr))) continue;
            const float d2 = dtVdistSqr(closest, centre_);
            if (d2 < bestDistSqr) {
                bestDistSqr = d2;
                best = refs[i];
                dtVcopy(point, closest);
            }
        }
    }

    // Zero is Detour's null reference and means that nothing was found.
    dtPolyRef best = 0;
    float bestDistSqr = std::numeric_limits<float>::max();
    float point[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& query_;
    const float* centre_;
};

} // namespace

// ---- NavWorld -----------------------------------------------------------------------------

NavWorld* NavWorld::Get() {
    World* w = World::Current();
    return w ? &w->GetModule<NavWorld>() : nullptr;
}

NavWorld* NavWorld::Find() {
    World* w = World::Current();
    return w ? w->FindModule<NavWorld>() : nullptr;
}

// Builds a separate single-tile mesh from the data. Each failure returns a default handle with id
// 0, and inst releases what it already holds.
NavMeshDataInstance NavWorld::Add(const NavMeshData& data) {
    if (!data.valid()) return {};
    Instance inst;
    inst.mesh.reset(dtAllocNavMesh());
    inst.query.reset(dtAllocNavMeshQuery());
    // Detour keeps (and frees) its own copy of the tile.
    const int size = static_cast<int>(data.blob_->size());
    // The blob is shared and const, so the mesh cannot take it over. The copy must come from
    // dtAlloc because Detour releases it with dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!inst.mesh || !inst.query || !copy) {
        dtFree(copy);
        Log::Error("[NavMesh] out of memory adding navigation mesh data");
        return {};
    }
    std::memcpy(copy, data.blob_->data(), data.blob_->size());
    // On success DT_TILE_FREE_DATA makes the mesh the owner of copy. On failure it still belongs
    // to this function, so it is freed here, but not in the query branch below.
    if (dtStatusFailed(inst.mesh->init(copy, size, DT_TILE_FREE_DATA))) {
        dtFree(copy);
        Log::Error("[NavMesh] navigation mesh data is corrupt; not added");
        return {};
    }
    if (dtStatusFailed(inst.query->init(inst.mesh.get(), kMaxQueryNodes))) {
        Log::Error("[NavMesh] navigation mesh query could not start; data not added");
        return {};
    }
    // Half-sizes of the box in which CalculatePath looks for a polygon near each end. Radius 0.5
    // and height 2 give 1 sideways and 2 up and down.
    inst.mapExtents[0] = inst.mapExtents[2] = 2.0f * data.agentRadius_;
    inst.mapExtents[1] = data.agentHeight_;
    inst.id = nextId_++;
    const uint64_t id = inst.id;
    instances_.push_back(std::move(inst));
    return NavMeshDataInstance(id);
}

void NavWorld::Remove(uint64_t id) {
    // An unknown or already removed id matches nothing, so a repeated removal has no effect.
    std::erase_if(instances_, [id](const Instance& i) { return i.id == id; });
}

bool NavWorld::Contains(uint64_t id) const {
    for (const Instance& i : instances_)
        if (i.id == id) return true;
    return false;
}

// ---- NavMeshDataInstance ------------------------------------------------------------------

bool NavMeshDataInstance::valid() const {
    const NavWorld* w = NavWorld::Find();
    // The handle stores no World, so the id is looked up in the one current at the time of the
    // call.
    return id_ != 0 && w && w->Contains(id_);
}

void NavMeshDataInstance::Remove() { NavMesh::RemoveNavMeshData(*this); }

// ---- NavMesh ------------------------------------------------------------------------------

NavMeshDataInstance NavMesh::AddNavMeshData(const NavMeshData& data) {
    NavWorld* w = NavWorld::Get();
    return w ? w->Add(data) : NavMeshDataInstance{};
}

void NavMesh::RemoveNavMeshData(NavMeshDataInstance& instance) {
    if (NavWorld* w = NavWorld::Find()) w->Remove(instance.id());
}

void NavMesh::RemoveAllNavMeshData() {
    if (NavWorld* w = NavWorld::Find()) w->RemoveAll();
}

bool NavMesh::SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance) {
    hit = {};
    const NavWorld* w = NavWorld::Find();
    // Written as a negated comparison so that NaN is rejected too.
    if (!w || !(maxDistance > 0.0f)) return false;
    const float centre[3] = {position.x, position.y, position.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    float bestDistSqr = maxDistance * maxDistance;
    for (const NavWorld::Instance& inst : w->instances()) {
        NearestInSphere nearest(*inst.query, centre);
        // The box encloses the sphere, so it also finds points in its corners. With maxDistance 1,
        // an offset of (0.9, 0.9, 0) has squared distance 1.62 and fails the test below.
        inst.query->queryPolygons(centre, extents, &w->filter(), &nearest);
        if (nearest.best && nearest.bestDistSqr <= bestDistSqr) {
            bestDistSqr = nearest.bestDistSqr;
            hit.position = {nearest.point[0], nearest.point[1], nearest.point[2]};
            hit.distance = std::sqrt(nearest.bestDistSqr);
            hit.hit = true;
        }
    }
    return hit.hit;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path) {
    path.status = NavMeshPathStatus::Invalid;
    path.corners.clear();
    const NavWorld* w = NavWorld::Find();
    if (!w) return false;
    const float from[3] = {source.x, source.y, source.z};
    const float to[3] = {target.x, target.y, target.z};

    // The mesh the source maps onto most closely.
    const NavWorld::Instance* best = nullptr;
    dtPolyRef startRef = 0;
    float start[3] = {0, 0, 0};
    float bestDistSqr = std::numeric_limits<float>::max();
    for (const NavWorld::Instance& inst : w->instances()) {
        dtPolyRef ref = 0;
        float p[3];
        // Finding no polygon in the box still counts as success and leaves ref at 0, hence the
        // second test.
        if (dtStatusFailed(inst.query->findNearestPoly(from, inst.mapExtents, &w->filter(), &ref, p)) || !ref) continue;
        const float d2 = dtVdistSqr(p, from);
        if (d2 < bestDistSqr) {
            bestDistSqr = d2;
            best = &inst;
            startRef = ref;
            dtVcopy(start, p);
        }
    }
    if (!best) return false;
    const dtNavMeshQuery& query = *best->query;
    dtPolyRef endRef = 0;
    float end[3];
    // The target is searched for in the source's instance alone, even if another mesh lies closer
    // to it.
    if (dtStatusFailed(query.findNearestPoly(to, best->mapExtents, &w->filter(), &endRef, end)) || !endRef)
        return false;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    if (dtStatusFailed(query.findPath(startRef, endRef, start, end, &w->filter(), polys, &polyCount, kMaxPathPolys)) ||
        polyCount == 0)
        return false;
    // findPath also succeeds when the target is out of reach and then ends at the polygon nearest
    // to it, so the last polygon tells the two cases apart.
    const bool complete = polys[polyCount - 1] == endRef;
    // Pulls the end onto the last polygon reached, so that the corners stop there and not at the
    // unreachable target.
    if (!complete) query.closestPointOnPoly(polys[polyCount - 1], end, end, nullptr);

    float straight[kMaxPathPolys * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query.findStraightPath(start, end, polys, polyCount, straight, nullptr, nullptr, &cornerCount,
                                              kMaxPathPolys)))
        return false;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    path.status = complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
    return true;
}

NavMeshTriangulation NavMesh::CalculateTriangulation() {
    NavMeshTriangulation out;
    const NavWorld* w = NavWorld::Find();
    if (!w) return out;
    for (const NavWorld::Instance& inst : w->instances()) {
        const dtNavMesh& mesh = *inst.mesh;
        for (int t = 0; t < mesh.getMaxTiles(); ++t) {
            const dtMeshTile* tile = mesh.getTile(t);
            // Unused tile slots have no header.
            if (!tile || !tile->header) continue;
            // Polygon indices count from the start of their tile. If 10 vertices are already in
            // out, the tile's vertex 3 becomes 13.
            const int base = static_cast<int>(out.vertices.size());
            for (int v = 0; v < tile->header->vertCount; ++v) {
                const float* p = &tile->verts[v * 3];
                out.vertices.push_back({p[0], p[1], p[2]});
            }
            for (int i = 0; i < tile->header->polyCount; ++i) {
                const dtPoly& poly = tile->polys[i];
                // Off-mesh connections are links between two points and have no surface.
                if (poly.getType() != DT_POLYTYPE_GROUND) continue;
                // Detour polygons are convex, so a fan around the first vertex covers them: five
                // vertices give (0,1,2), (0,2,3) and (0,3,4). The area is repeated for each
                // triangle to keep areas parallel to the triangles.
                for (int k = 2; k < poly.vertCount; ++k) {
                    out.indices.insert(out.indices.end(),
                                       {base + poly.verts[0], base + poly.verts[k - 1], base + poly.verts[k]});
                    out.areas.push_back(poly.getArea());
                }
            }
        }
    }
    return out;
}

} // namespace engine
