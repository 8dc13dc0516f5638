/*
 * Answers colour questions in two stages: a ray cast picks a surface and a texture coordinate,
 * then SampleTexAtUV turns the renderer's shared material and that coordinate into one colour. The
 * contact and background queries ignore character colliders, while the object query accepts hits
 * on its own mesh collider alone. The casts share _rayHits, so a span from CastAll holds good only
 * until the next cast. A material already cached skips the texture read, so the coordinate counts
 * only for its first sample.
 */
#include "SurfaceColorSampler.h"

#include "Bullet.h"

#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/math/Rect.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Color;
using engine::RaycastHit;
using engine::Renderer;
using engine::Vector2;
using engine::Vector3;

const Color SurfaceColorSampler::Gray{0.5f, 0.5f, 0.5f, 1.0f};

namespace {

// Below this squared flat distance spot and eye stand on one place.
constexpr float kSamePlaceSq = 0.01f;

// Null stands for a missing renderer, a missing or empty mesh filter and an unreadable mesh alike,
// so callers need a single test before touching mesh data.
const engine::Mesh* ReadableMeshOf(const Renderer* r) {
    if (!r) return nullptr;
    const auto* filter = r->object()->GetComponent<engine::MeshFilter>();
    const engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    return mesh && mesh->isReadable() ? mesh : nullptr;
}

} // namespace

bool SurfaceColorSampler::IsCharacter(const engine::Collider* col) {
    if (!col) return false;
    // try_emplace finds or inserts in one lookup, and the Bullet test runs only for an id not seen
    // before. The answer then stands, even if the collider's objects change, until
    // ClearCharacterCache.
    auto [it, added] = _isCharacterCache.try_emplace(col->instanceId(), false);
    if (added) it->second = Bullet::IsCharacter(col);
    return it->second;
}

std::span<const RaycastHit> SurfaceColorSampler::CastAll(const Vector3& origin, const Vector3& dir, float length) {
    _lastCount = engine::Physics::RaycastNonAlloc(origin, dir, _rayHits.data(), kHitBuffer, length);
    // A view of the shared buffer, not a copy: whoever needs a hit after another cast must copy it
    // first.
    return {_rayHits.data(), static_cast<size_t>(_lastCount)};
}

Renderer* SurfaceColorSampler::RendererOf(const engine::Collider* col) {
    return col ? col->GetComponentInParent<Renderer>() : nullptr;
}

Color SurfaceColorSampler::HitColor(const RaycastHit& hit, const Renderer* r) {
    // Other collider types are given (0, 0) so that they take the same path to the uv-box centre.
    // A null renderer passes through as well and ends in white.
    Vector2 uv = dynamic_cast<const engine::MeshCollider*>(hit.collider) ? hit.textureCoord : Vector2::zero;
    if (uv == Vector2::zero) uv = MeshUvCenter(r);
    return SampleTexAtUV(r ? r->sharedMaterial() : nullptr, uv);
}

Color SurfaceColorSampler::SampleContactColor(const Vector3& p, Renderer* fallback) {
    // The raised start leaves the downward ray 14.5 units below p. A floor exactly at p lies at
    // distance 1.5, so a wall 1 unit to the side wins over it.
    const Vector3 o = p + Vector3(0.0f, kContactRise, 0.0f);
    const Vector3 dirs[] = {Vector3::down, Vector3::forward, Vector3::back, Vector3::left, Vector3::right};
    RaycastHit best;
    Renderer* bestRenderer = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (const Vector3& d : dirs) {
        for (const RaycastHit& hit : CastAll(o, d, kContactReach)) {
            // The strict comparison keeps the earlier direction on a tie, so down beats the sides.
            // bestDist moves only once a renderer is found, which lets a farther rendered surface
            // win over a nearer one without a renderer.
            if (!IsSurfaceHit(hit) || hit.distance >= bestDist) continue;
            Renderer* r = RendererOf(hit.collider);
            if (!r) continue;
            // Copied by value because the next direction's cast overwrites the buffer.
            best = hit;
            bestRenderer = r;
            bestDist = hit.distance;
        }
    }
    if (bestRenderer) return HitColor(best, bestRenderer);
    return fallback ? SampleObjectColor(fallback, p) : Gray;
}

bool SurfaceColorSampler::ColorAlongRay(const Vector3& origin, const Vector3& dir, float length, Color& out) {
    // A pointer into the hit buffer is enough here, since HitColor casts no further rays.
    const RaycastHit* best = nullptr;
    for (const RaycastHit& hit : CastAll(origin, dir, length))
        if (IsSurfaceHit(hit) && (!best || hit.distance < best->distance)) best = &hit;
    if (!best) {
        out = Gray;
        return false;
    }
    out = HitColor(*best, RendererOf(best->collider));
    return true;
}

Color SurfaceColorSampler::ColorBehind(const Vector3& spot, const Vector3& eye) {
    const Vector3 d(spot.x - eye.x, 0.0f, spot.z - eye.z);
    // Without a flat direction there is no "behind", and normalising a vector this short would
    // give a meaningless one.
    if (d.x * d.x + d.z * d.z < kSamePlaceSq) return Gray;
    const Vector3 dir = d.normalized();
    Color c;
    // With the eye at the origin and the spot at (10, 0, 0), the ray starts at (11.5, 6, 0) and
    // ends at x = 61.5. The result flag can be dropped because a miss already leaves gray in c.
    ColorAlongRay(spot + Vector3(0.0f, kBehindRise, 0.0f) + dir * kBehindLead, dir, kBehindReach, c);
    return c;
}

Color SurfaceColorSampler::SampleObjectColor(Renderer* obj, const Vector3& p) {
    if (!obj) return Color::white;
    engine::MeshCollider* mc = EnsureObjCollider(obj);
    // Stays the answer when the object has no mesh collider or the ray misses it.
    Vector2 uv = MeshUvCenter(obj);
    if (mc) {
        const Vector3 o = p + Vector3(0.0f, kObjectRise, 0.0f);
        const Vector3 toCentre = obj->bounds().center - o;
        const float len = toCentre.magnitude();
        // The floor of 0.001 keeps the division finite when the start lies on the centre. With the
        // centre 8 units away the ray is 14 long.
        for (const RaycastHit& hit : CastAll(o, toCentre / engine::Mathf::Max(len, 0.001f), len + kObjectOvershoot)) {
            // Other colliders in between do not hide the object, though they still take places in
            // the hit buffer.
            if (hit.collider != mc) continue;
            uv = hit.textureCoord;
            break; // hits come nearest first
        }
    }
    return SampleTexAtUV(obj->sharedMaterial(), uv);
}

engine::MeshCollider* SurfaceColorSampler::EnsureObjCollider(Renderer* obj) {
    if (!obj) return nullptr;
    // An existing mesh collider is used with whatever mesh it has; one added below stays on the
    // object, so later calls find it here.
    if (auto* mc = obj->object()->GetComponent<engine::MeshCollider>()) return mc;
    if (!ReadableMeshOf(obj)) return nullptr;
    const auto* filter = obj->object()->GetComponent<engine::MeshFilter>();
    return obj->object()->AddComponent<engine::MeshCollider>(filter->sharedMesh());
}

Vector2 SurfaceColorSampler::MeshUvCenter(const Renderer* obj) {
    const engine::Mesh* mesh = ReadableMeshOf(obj);
    if (!mesh || mesh->uv().empty()) return {0.5f, 0.5f};
    // Walks the whole uv array on each call. Coordinates from (0, 0.2) to (0.5, 0.8) give (0.25,
    // 0.5).
    Vector2 lo = mesh->uv().front(), hi = lo;
    for (const Vector2& t : mesh->uv()) {
        lo = Vector2(std::min(lo.x, t.x), std::min(lo.y, t.y));
        hi = Vector2(std::max(hi.x, t.x), std::max(hi.y, t.y));
    }
    return (lo + hi) * 0.5f;
}

int SurfaceColorSampler::TexelOf(float u, int size) {
    // −0.25 wraps to 0.75, which over 5 pixels is column 3; exactly 1 wraps to column 0. The clamp
    // keeps the result in range whatever the subtraction rounds to.
    const float wrapped = engine::Mathf::Clamp01(u - std::floor(u));
    return engine::Mathf::RoundToInt(wrapped * static_cast<float>(size - 1));
}

Color SurfaceColorSampler::BlockMean(const std::shared_ptr<engine::Texture>& tex, Vector2 uv) {
    using engine::RenderTexture;
    const int w = std::min(tex->width(), kMaxCopySide);
    const int h = std::min(tex->height(), kMaxCopySide);
    // Saved before the blit and put back before the copy is released, so the temporary is not left
    // as the active target.
    const std::shared_ptr<RenderTexture> previous = RenderTexture::active();
    std::shared_ptr<RenderTexture> copy = RenderTexture::GetTemporary(
        w, h, 0, engine::RenderTextureFormat::ARGB32, engine::RenderTextureReadWrite::sRGB);
    engine::Graphics::Blit(tex, copy);

    // A copy narrower than the block gives the block only the pixels it has.
    const int bw = std::min(kBlock, w), bh = std::min(kBlock, h);
    // At width 1024, u = 0.5 gives 511.5, rounded to 512, and a block over columns 509 to 514.
    // Near an edge the block shifts inwards instead of shrinking.
    const int x0 = std::clamp(TexelOf(uv.x, w) - kBlock / 2, 0, std::max(0, w - kBlock));
    const int y0 = std::clamp(TexelOf(uv.y, h) - kBlock / 2, 0, std::max(0, h - kBlock));
    if (!_camoBlock)
        _camoBlock = std::make_shared<engine::Texture2D>(kBlock, kBlock, engine::TextureFormat::RGBA32, false);
    _camoBlock->ReadPixels(engine::Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(bw),
                                        static_cast<float>(bh)),
                           0, 0, false);
    _camoBlock->Apply(false);

    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(copy);

    long sum[3] = {0, 0, 0};
    const std::vector<engine::Color32>& px = _camoBlock->GetPixels32();
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            // Rows are kBlock apart even when fewer pixels were read; the rest of the reused block
            // may hold an earlier texture's pixels, so the loops stop at bw and bh.
            const engine::Color32 c = px[static_cast<size_t>(y) * kBlock + x];
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    const float n = static_cast<float>(bw * bh) * 255.0f;
    return {static_cast<float>(sum[0]) / n, static_cast<float>(sum[1]) / n, static_cast<float>(sum[2]) / n, 1.0f};
}

Color SurfaceColorSampler::SampleTexAtUV(const std::shared_ptr<const engine::Material>& m, Vector2 uv) {
    if (!m) return Color::white;
    if (auto it = _bgColorCache.find(m.get()); it != _bgColorCache.end() && !it->second.material.expired())
        return it->second.color;

    const Color tint = m->HasProperty("_BaseColor") ? m->GetColor("_BaseColor") : Color::white;
    // "_MainTex" is the engine's other name of the same slot.
    const std::shared_ptr<engine::Texture> tex = m->GetTexture("_BaseMap");
    // Without a texture the alpha is 1, not the tint's.
    Color c(tint.r, tint.g, tint.b, 1.0f);
    if (tex) {
        const Color mean = BlockMean(tex, uv);
        c = Color(tint.r * mean.r, tint.g * mean.g, tint.b * mean.b, tint.a);
    }
    // Assignment also replaces an expired entry left under the same address.
    _bgColorCache[m.get()] = CachedColor{m, c};
    return c;
}

float SurfaceColorSampler::ColorDist(const Color& a, const Color& b) {
    // For channels in 0..1 the result runs from 0 to about 1.73 (black to white), so thresholds
    // are not on a 0..1 scale.
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}
