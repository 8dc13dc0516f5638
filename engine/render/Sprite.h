#pragma once
// Sprite: a rectangle of a texture with a pivot and a size in world units. Made in code with
// Create or loaded by resource path (the whole image, centred pivot, 100 pixels per unit).

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sprite {
public:
    // rect: texture pixels (origin bottom left), clipped to the texture; pivot: 0..1 of the
    // rect ((0.5, 0.5) is the centre); border: 9-slice insets in pixels (left, bottom, right,
    // top). A null texture gives a null sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const Vector4& border = {});
    // The whole texture, centred pivot.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f);
    // Image under the resource folders, or null.
    static std::shared_ptr<Sprite> LoadResource(std::string_view path);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // In texture pixels.
    const Rect& rect() const { return rect_; }
    const Rect& textureRect() const { return rect_; }
    // In pixels from the rect's lower-left corner.
    Vector2 pivot() const { return {pivot01_.x * rect_.width, pivot01_.y * rect_.height}; }
    const Vector2& pivotNormalized() const { return pivot01_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }
    // The rect in texture coordinates (0..1).
    Rect uvRect() const;
    // Local box in world units, pivot at the origin.
    Bounds bounds() const;

private:
    std::string name_;
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot01_;
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

} // namespace engine
