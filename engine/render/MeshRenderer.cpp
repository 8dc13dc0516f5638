/*
 * Derives world bounds and draw data from the MeshFilter on the same object, looked up on each
 * call, so a swapped mesh takes effect at once.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    if (!filter || !filter->sharedMesh()) return Bounds(m.GetPosition(), Vector3::zero);
    return Bounds::TransformBounds(m, filter->sharedMesh()->bounds());
}

Renderer::DrawData MeshRenderer::GetDrawData(const Vector3& /*cameraPosition*/) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return {};
    // Passes a raw pointer, so the mesh must stay owned elsewhere while the draw data is used.
    return {filter->sharedMesh().get(), transform()->localToWorldMatrix()};
}

} // namespace engine
