#pragma once
// MeshFilter: holds the mesh that the MeshRenderer on the same object draws.

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}
    MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); owned_ = false; }
    // This filter's own copy of the mesh, made on first use.
    const std::shared_ptr<Mesh>& mesh();

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

} // namespace engine
