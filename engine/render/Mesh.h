#pragma once
// Mesh: a triangle mesh's CPU data (engine/geometry's MeshData) and the device copy that
// hangs off it. The device re-uploads when the data's version moves.

#include "engine/geometry/MeshData.h"
#include "engine/render/GpuResource.h"

#include <memory>
#include <string>

namespace engine {

class Mesh : public MeshData {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : MeshData(std::move(name)) {}
    // A copy carries the data, never the device copy.
    Mesh(const Mesh& other) : MeshData(other) {}
    Mesh& operator=(const Mesh& other) {
        MeshData::operator=(other);
        return *this;
    }

    std::shared_ptr<GpuResource>& gpu() const { return gpu_; }

private:
    mutable std::shared_ptr<GpuResource> gpu_;
};

} // namespace engine
