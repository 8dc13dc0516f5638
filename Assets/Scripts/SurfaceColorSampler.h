#pragma once
// SurfaceColorSampler: the colours of the room's surfaces as the bots read them: the contact
// colour around a point (five short rays), the colour behind a spot seen from an eye, the colour
// of one object, and underneath them the colour of a material at a texture coordinate, read back
// as the mean of a 6 × 6 pixel block and cached per material. Each bot controller owns one, with
// its own caches and the one hit buffer that serves every ray cast of that controller.
//
// Colours are RGBA floats in 0..1. Gray (0.5, 0.5, 0.5, 1) is the answer where no surface was
// found; ColorAlongRay says so apart from a surface that really is gray.

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

namespace engine {
class Collider;
class Material;
class MeshCollider;
class Renderer;
class Texture;
class Texture2D;
} // namespace engine

class SurfaceColorSampler {
public:
    // Hits one cast reports at most.
    static constexpr int kHitBuffer = 32;
    // Side of the read-back block, pixels.
    static constexpr int kBlock = 6;
    // Longest side of the copy a texture is read back from, pixels.
    static constexpr int kMaxCopySide = 1024;
    // Contact rays: start this far above the point, reach this far.
    static constexpr float kContactRise = 1.5f;
    static constexpr float kContactReach = 16.0f;
    // Background ray behind a spot: starts this far above it and this far past it, reaches this far.
    static constexpr float kBehindRise = 6.0f;
    static constexpr float kBehindLead = 1.5f;
    static constexpr float kBehindReach = 50.0f;
    // Object rays start this far above the point and reach this far past the object's centre.
    static constexpr float kObjectRise = 2.0f;
    static constexpr float kObjectOvershoot = 6.0f;

    static const engine::Color Gray;

    // A character controller, or a collider with an animator on its object or a parent; the
    // answer is kept per collider.
    bool IsCharacter(const engine::Collider* col);
    // Seekers forget their answers at every StopMode; hiders never.
    void ClearCharacterCache() { _isCharacterCache.clear(); }

    // Colour of the nearest surface within kContactReach of p (down, +z, −z, −x, +x): of
    // `fallback` when none is met, gray without one. Only surfaces with a renderer count.
    engine::Color SampleContactColor(const engine::Vector3& p, engine::Renderer* fallback);
    // Background behind `spot` seen (flat) from `eye`; gray when none, or spot and eye stand
    // within 0.1 of each other.
    engine::Color ColorBehind(const engine::Vector3& spot, const engine::Vector3& eye);
    // Colour of `obj`'s surface facing p.
    engine::Color SampleObjectColor(engine::Renderer* obj, const engine::Vector3& p);
    // Colour of the nearest non-character surface along a ray (a surface without a renderer is
    // white); false, with gray, when the ray meets none.
    bool ColorAlongRay(const engine::Vector3& origin, const engine::Vector3& dir, float length,
                       engine::Color& out);

    // The object's mesh collider, added (beside any other collider) when its mesh filter holds a
    // readable mesh; null otherwise.
    static engine::MeshCollider* EnsureObjCollider(engine::Renderer* obj);
    // Centre of the uv0 box of the object's readable mesh; (0.5, 0.5) without one.
    static engine::Vector2 MeshUvCenter(const engine::Renderer* obj);
    // Tint × mean of the texture's 6 × 6 block around uv (wrapped into 0..1), tint's alpha; the
    // first answer for a material is kept for good. No material: white, not kept.
    engine::Color SampleTexAtUV(const std::shared_ptr<const engine::Material>& m, engine::Vector2 uv);
    // RGB distance; alpha ignored.
    static float ColorDist(const engine::Color& a, const engine::Color& b);

    // Every ray cast of the owning controller: all hits up to kHitBuffer, nearest first,
    // default ray-cast layers.
    std::span<const engine::RaycastHit> CastAll(const engine::Vector3& origin, const engine::Vector3& dir,
                                                float length);
    // The last CastAll filled the buffer: farther hits may have been dropped.
    bool LastCastFull() const { return _lastCount == kHitBuffer; }

    // Pixel column (or row) of texture coordinate u over `size` pixels: u wrapped into 0..1,
    // times size − 1, halves to even.
    static int TexelOf(float u, int size);

private:
    bool IsSurfaceHit(const engine::RaycastHit& hit) { return hit.collider && !IsCharacter(hit.collider); }
    // The renderer on the collider's object, else the first among its parents.
    static engine::Renderer* RendererOf(const engine::Collider* col);
    // The hit's texture coordinate (mesh colliders only; (0, 0) counts as none and becomes the
    // uv-box centre), sampled on the renderer's shared material.
    engine::Color HitColor(const engine::RaycastHit& hit, const engine::Renderer* r);
    // Mean of the block read back around uv, 0..1 per channel.
    engine::Color BlockMean(const std::shared_ptr<engine::Texture>& tex, engine::Vector2 uv);

    struct CachedColor {
        // The address alone may come back for another material once this one is gone.
        std::weak_ptr<const engine::Material> material;
        engine::Color color;
    };

    std::array<engine::RaycastHit, kHitBuffer> _rayHits{};
    int _lastCount = 0;
    std::unordered_map<uint64_t, bool> _isCharacterCache;
    std::unordered_map<const engine::Material*, CachedColor> _bgColorCache;
    std::shared_ptr<engine::Texture2D> _camoBlock;
};
