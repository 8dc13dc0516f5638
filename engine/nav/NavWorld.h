#pragma once
// NavWorld: the navigation mesh instances added to one engine World, each a Detour mesh of
// one tile with its own query object. Engine-internal; game code uses NavMesh.

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

namespace engine {

class NavWorld final : public EngineModule {
public:
    struct Instance {
        uint64_t id = 0;
        std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh{nullptr, dtFreeNavMesh};
        std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query{nullptr, dtFreeNavMeshQuery};
        // How far path ends may lie from the mesh and still be mapped onto it.
        float mapExtents[3] = {0, 0, 0};
    };

    // The current World's navigation, created when missing; null without a World.
    static NavWorld* Get();
    static NavWorld* Find();

    NavMeshDataInstance Add(const NavMeshData& data);
    void Remove(uint64_t id);
    void RemoveAll() { instances_.clear(); }
    bool Contains(uint64_t id) const;

    const std::vector<Instance>& instances() const { return instances_; }
    // Every polygon that has flags: a default filter finds only those.
    const dtQueryFilter& filter() const { return filter_; }

private:
    std::vector<Instance> instances_;
    uint64_t nextId_ = 1;
    dtQueryFilter filter_;
};

} // namespace engine
