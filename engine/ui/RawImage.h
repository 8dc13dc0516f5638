#pragma once
// RawImage: a texture or render texture drawn over the element's rect, `uvRect` of it (in
// texture coordinates), multiplied by `color`.

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const override;
    std::shared_ptr<Texture> mainTexture() const override { return texture; }
};

} // namespace engine
