#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object with its materials.

#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other) = default;

    // The mesh's bounds through the object's transform; a point at its position without a mesh.
    Bounds bounds() const override;
    DrawData GetDrawData(const Vector3& cameraPosition) override;
};

} // namespace engine
