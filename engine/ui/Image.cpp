/*
 * Builds the mesh of a sprite or plain rectangle and reports how opaque it is at a point.
 * PopulateMesh and AlphaAt both take their area from drawRect, so drawing and sampling share one
 * aspect fit. By type, PopulateMesh emits a quad, a grid of up to nine quads or a triangle fan.
 * The helpers work out each position together with its uv, so cutting the shape cuts the sprite
 * alike.
 */
#include "engine/ui/Image.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Rect SpriteUV(const Sprite* sprite) { return sprite ? sprite->uvRect() : Rect{0, 0, 1, 1}; }

// A point of the square -1..1 mapped into `r`.
Vector2 InSquare(const Rect& r, Vector2 n) {
    return {r.x + (n.x + 1.0f) * 0.5f * r.width, r.y + (n.y + 1.0f) * 0.5f * r.height};
}

// Where a ray from the centre at `degrees` (clockwise from up) leaves the square -1..1.
Vector2 SquareEdge(float degrees) {
    // Sine for x and cosine for y put 0 degrees at the top and 90 at the right. Dividing by the
    // larger component, never below about 0.707, pushes the unit vector out to the square: 45
    // degrees gives (0.707, 0.707) / 0.707 = (1, 1).
    const float a = degrees * Mathf::Deg2Rad;
    const Vector2 d{std::sin(a), std::cos(a)};
    const float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}

// A fan around the centre: amount 0.5 ends at 180 degrees, with triangles to 45, to 135 and then
// to 180.
void AddRadial(UIMesh& mesh, const Rect& rect, const Rect& uv, Color32 color, float amount, bool clockwise) {
    if (amount <= 0.0f) return;
    const float end = amount * 360.0f;
    const auto add = [&](Vector2 n) {
        // Mirroring n before both lookups reverses the sweep but not the sprite, since position
        // and uv move together.
        if (!clockwise) n.x = -n.x;
        return mesh.AddVertex(InSquare(rect, n), InSquare(uv, n), color);
    };
    const uint32_t center = add(Vector2::zero);
    uint32_t prev = add(SquareEdge(0.0f));
    // The square's corners are where the edge turns.
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // A corner exactly at the end is left to the closing triangle, which avoids an empty one.
        if (corner >= end) break;
        const uint32_t v = add(SquareEdge(corner));
        mesh.AddTriangle(center, prev, v);
        prev = v;
    }
    mesh.AddTriangle(center, prev, add(SquareEdge(end)));
}

void AddSliced(UIMesh& mesh, const Rect& rect, const Sprite& sprite, Color32 color) {
    const Vector4& b = sprite.border();
    const Rect uv = sprite.uvRect();
    const Vector2 px = sprite.rect().size();
    const float unitsPerPixel = 100.0f / std::max(sprite.pixelsPerUnit(), 1e-3f);
    float left = b.x * unitsPerPixel, bottom = b.y * unitsPerPixel, right = b.z * unitsPerPixel, top = b.w * unitsPerPixel;
    // Borders wider than the rect shrink together.
    if (left + right > rect.width && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 become 15 and 5; the middle column is then empty
        // and gets skipped below.
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    // The uv cuts use the border in sprite pixels, not the shrunk widths, so a squeezed border
    // still shows all of its art.
    const float us[4] = {uv.xMin(), uv.xMin() + (px.x > 0 ? b.x / px.x * uv.width : 0),
                         uv.xMax() - (px.x > 0 ? b.z / px.x * uv.width : 0), uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + (px.y > 0 ? b.y / px.y * uv.height : 0),
                         uv.yMax() - (px.y > 0 ? b.w / px.y * uv.height : 0), uv.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            mesh.AddQuad(Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                         Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), color);
        }
}

} // namespace

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

// A 200 × 100 sprite in a 100 × 100 rect gets height 50, and pivot.y 0.5 moves it up by 25.
// Without positive sizes there is no usable ratio, so the rect comes back unchanged.
Rect Image::drawRect() const {
    const RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    if (!preserveAspect || !sprite || type == Type::Sliced) return r;
    const Vector2 s = sprite->rect().size();
    if (s.x <= 0 || s.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteRatio = s.x / s.y;
    const Vector2 pivot = rt->pivot();
    if (spriteRatio > r.width / r.height) {
        const float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::PopulateMesh(UIMesh& mesh, float /*pixelsPerUnit*/) const {
    const Color32 c = drawColor();
    const Rect r = drawRect();
    const Rect uv = SpriteUV(sprite.get());
    switch (type) {
    case Type::Simple:
        mesh.AddQuad(r, uv, c);
        break;
    case Type::Sliced:
        if (sprite)
            AddSliced(mesh, r, *sprite, c);
        else
            mesh.AddQuad(r, uv, c);
        break;
    case Type::Filled:
        if (fillAmount_ <= 0.0f) break;
        if (fillMethod == FillMethod::Horizontal) {
            // Rect and uvs shrink by the same factor, so the sprite is cropped, not squeezed.
            mesh.AddQuad({r.x, r.y, r.width * fillAmount_, r.height}, {uv.x, uv.y, uv.width * fillAmount_, uv.height}, c);
        } else {
            AddRadial(mesh, r, uv, c, fillAmount_, fillClockwise);
        }
        break;
    }
}

std::shared_ptr<Texture> Image::mainTexture() const { return sprite ? sprite->texture() : nullptr; }

float Image::AlphaAt(Vector2 local) const {
    if (!HitTest(local)) return 0.0f;
    // Without readable pixels, the whole hit area counts as opaque.
    if (!sprite || !sprite->texture() || !sprite->texture()->isReadable()) return 1.0f;
    const Rect r = drawRect();
    if (r.width <= 0 || r.height <= 0) return 0.0f;
    const Vector2 t{(local.x - r.x) / r.width, (local.y - r.y) / r.height};
    // Points in the bands that preserveAspect leaves free are transparent, though HitTest accepted
    // them.
    if (t.x < 0 || t.x > 1 || t.y < 0 || t.y > 1) return 0.0f;
    const Rect uv = sprite->uvRect();
    return sprite->texture()->GetPixelBilinear(uv.x + t.x * uv.width, uv.y + t.y * uv.height).a;
}

} // namespace engine
