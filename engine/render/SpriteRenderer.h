#pragma once
// SpriteRenderer: a sprite as a quad in the object's x/y plane, sized in world units by the
// sprite's pixels per unit and placed by its pivot, tinted by `color`; transparent, unlit.

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer();
    SpriteRenderer(const SpriteRenderer& other);

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Color color = Color::white;
    bool flipX = false;
    bool flipY = false;

    Bounds bounds() const override;
    DrawData GetDrawData(const Vector3& cameraPosition) override;

private:
    void Rebuild();

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Mesh> quad_;
    Color builtColor_;
    bool builtFlipX_ = false, builtFlipY_ = false;
};

} // namespace engine
