/*
 * Cuts a rectangle out of a texture and derives its texture coordinates and world-space box from
 * it. Create is where the values are clipped and checked, and uvRect and bounds rely on that,
 * dividing by the texture size and the pixels per unit without a test.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, const Vector4& border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    const float x0 = std::clamp(rect.x, 0.0f, w), y0 = std::clamp(rect.y, 0.0f, h);
    // Using x0 and y0 as lower limits keeps the size from going negative. On a 64-pixel-wide
    // texture, x 50 with width 30 becomes 50 to 64, so 14 wide.
    const float x1 = std::clamp(rect.xMax(), x0, w), y1 = std::clamp(rect.yMax(), y0, h);
    s->rect_ = Rect::MinMaxRect(x0, y0, x1, y1);
    s->texture_ = std::move(texture);
    s->pivot01_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    s->border_ = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
    if (!texture) return nullptr;
    // The size is read before the texture is moved away.
    const Rect all(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), all, {0.5f, 0.5f}, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::LoadResource(std::string_view path) {
    auto s = Create(Texture2D::LoadResource(path));
    if (s) {
        // The name is the part after the last slash: "ui/heart" gives "heart".
        const size_t slash = path.rfind('/');
        s->SetName(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
    }
    return s;
}

Rect Sprite::uvRect() const {
    const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

Bounds Sprite::bounds() const {
    const Vector2 size = rect_.size() / pixelsPerUnit_;
    // The offset puts the pivot at the origin: a 200x100 rect at 100 pixels per unit with pivot
    // (0, 0) is centred on (1, 0.5).
    const Vector2 centre{(0.5f - pivot01_.x) * size.x, (0.5f - pivot01_.y) * size.y};
    return Bounds(Vector3(centre.x, centre.y, 0.0f), Vector3(size.x, size.y, 0.0f));
}

} // namespace engine
