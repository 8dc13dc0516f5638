/*
 * Draws a sprite as a cached quad in local space. GetDrawData has Rebuild refresh the quad when
 * the tint or a flip differs from what it was built with, then hands it out with the object's
 * matrix and the sprite's texture.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Object.h"

namespace engine {

namespace {
// Made on first use and shared by all sprite renderers that keep the default, so changing it
// changes them all.
const std::shared_ptr<Material>& DefaultSpriteMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        mat->SetName("Sprites-Default");
        return mat;
    }();
    return m;
}
} // namespace

SpriteRenderer::SpriteRenderer() {
    SetSharedMaterial(DefaultSpriteMaterial());
    shadowCastingMode = ShadowCastingMode::Off;
    receiveShadows = false;
}

SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : Renderer(other), color(other.color), flipX(other.flipX), flipY(other.flipY), sprite_(other.sprite_) {}

// Dropping the quad is what makes a new sprite show: Rebuild compares only colour and flips.
void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    quad_.reset();
}

void SpriteRenderer::Rebuild() {
    if (quad_ && builtColor_ == color && builtFlipX_ == flipX && builtFlipY_ == flipY) return;
    if (!quad_) quad_ = std::make_shared<Mesh>("Sprite");
    const Bounds b = sprite_->bounds();
    const Rect uv = sprite_->uvRect();
    float x0 = b.min().x, x1 = b.max().x, y0 = b.min().y, y1 = b.max().y;
    // Only the corners swap while the texture coordinates stay, so the image mirrors inside the
    // same box and bounds() can ignore the flips.
    if (flipX) std::swap(x0, x1);
    if (flipY) std::swap(y0, y1);
    const Color32 c(color);
    quad_->Clear();
    quad_->SetVertices({{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}});
    quad_->SetUVs({{uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}});
    quad_->SetColors({c, c, c, c});
    quad_->SetNormals({Vector3::back, Vector3::back, Vector3::back, Vector3::back});
    // Both windings: a sprite shows from both sides.
    quad_->SetTriangles({0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3}, 0);
    builtColor_ = color;
    builtFlipX_ = flipX;
    builtFlipY_ = flipY;
}

Bounds SpriteRenderer::bounds() const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    if (!sprite_) return Bounds(m.GetPosition(), Vector3::zero);
    return Bounds::TransformBounds(m, sprite_->bounds());
}

// The sprite test must come first, because Rebuild reads sprite_ unchecked.
Renderer::DrawData SpriteRenderer::GetDrawData(const Vector3& /*cameraPosition*/) {
    if (!sprite_) return {};
    Rebuild();
    return {quad_.get(), transform()->localToWorldMatrix(), sprite_->texture().get()};
}

} // namespace engine
