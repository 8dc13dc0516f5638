/*
 * Emits one quad over the rect, passing uvRect on as it is, unclamped.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::PopulateMesh(UIMesh& mesh, float /*pixelsPerUnit*/) const {
    mesh.AddQuad(rectTransform()->rect(), uvRect, drawColor());
}

} // namespace engine
