/*
 * Swaps the shared mesh for a private copy once, then returns that copy until SetSharedMesh clears
 * owned_.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (mesh_ && !owned_) {
        auto copy = std::make_shared<Mesh>(*mesh_);
        copy->SetName(mesh_->name() + " Instance");
        mesh_ = std::move(copy);
        owned_ = true;
    }
    return mesh_;
}

} // namespace engine
