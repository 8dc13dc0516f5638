/*
 * Paints a character by stamping round dabs into the pixel buffer paintBuf, which is uploaded to
 * paintTex, the base texture of the body's materials. A stamp changes the buffer and sets two
 * flags: LateUpdate then uploads once for the frame, and the average colour is worked out when
 * next asked for. Skinned parts carry mesh colliders baked to their current pose from
 * BeginPaintCollider to EndPaintCollider; RebakePaintCollider refreshes them after the pose
 * changes.
 */
#include "VorliskPaint.h"

#include "CameraController.h"
#include "PlayerRef.h"
#include "SceneUI.h"
#include "SurfaceColorSampler.h"
#include "UIFont.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using engine::Color;
using engine::Color32;
using engine::Object;
using engine::Vector2;

namespace {

constexpr size_t kCanvasPixels = static_cast<size_t>(VorliskPaint::TexSize) * VorliskPaint::TexSize;
// Weight slope of a dab: (1 − d/r) × this, capped at 1.
constexpr float kStampCore = 1.7f;

// col × 255 × t + old × (1 − t), truncated and kept within a byte.
uint8_t Blend(float col, uint8_t old, float t) {
    // Colour 1 over an old value of 0 at t = 0.5 gives 127.5, stored as 127.
    const float v = col * 255.0f * t + static_cast<float>(old) * (1.0f - t);
    // Written as a negation so that NaN also ends as 0; converting NaN or an out-of-range float to
    // a byte is undefined.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

// Tests t itself and then each ancestor, so a renderer at any depth below the gun object counts.
bool UnderGun(const engine::Transform* t) {
    for (; t; t = t->parent())
        if (t->object()->name() == "gun") return true;
    return false;
}

} // namespace

// ---- formulas ---------------------------------------------------------------------------

float VorliskPaint::StampWeight(float d, float r) {
    // A radius of 0 paints its single pixel in full and must not reach the division. For r = 10
    // the weight is 1 at d = 4, 0.85 at d = 5 and 0 at the rim.
    if (r <= 0.0f) return 1.0f;
    return engine::Mathf::Clamp01((1.0f - d / r) * kStampCore);
}

void VorliskPaint::StampInto(std::span<Color32> canvas, Vector2 uv, const Color& col, int radius) {
    // The index arithmetic below assumes a full TexSize square, so a canvas of another size is
    // left untouched.
    if (canvas.size() != kCanvasPixels) return;
    const int last = TexSize - 1;
    // The centre wraps round the texture but the dab does not: the loops cut it off at the canvas
    // edge instead of carrying it over to the opposite side.
    const int cx = SurfaceColorSampler::TexelOf(uv.x, TexSize);
    const int cy = SurfaceColorSampler::TexelOf(uv.y, TexSize);
    const float r = static_cast<float>(radius);
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, last); ++y) {
        for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, last); ++x) {
            const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
            const float d = std::sqrt(dx * dx + dy * dy);
            // Drops the corners of the square that the loops cover, leaving a disc.
            if (d > r) continue;
            const float t = StampWeight(d, r);
            Color32& px = canvas[static_cast<size_t>(y) * TexSize + x];
            px = Color32(Blend(col.r, px.r, t), Blend(col.g, px.g, t), Blend(col.b, px.b, t), 255);
        }
    }
}

Color VorliskPaint::AverageColor(std::span<const Color32> canvas, int stride) {
    if (canvas.size() != kCanvasPixels) return Color::white;
    // Zero and negative strides become 1, otherwise the loops would not advance. A stride of 4
    // reads about one pixel in 16.
    const int s = stride < 2 ? 1 : stride;
    auto sum = [&](bool paintedOnly, long& r, long& g, long& b) {
        long n = 0;
        for (int y = 0; y < TexSize; y += s)
            for (int x = 0; x < TexSize; x += s) {
                const Color32 c = canvas[static_cast<size_t>(y) * TexSize + x];
                // A pixel counts as unpainted only when all three channels are near white, so pure
                // red (255, 0, 0) is kept.
                if (paintedOnly && c.r >= kUnpaintedMin && c.g >= kUnpaintedMin && c.b >= kUnpaintedMin) continue;
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        return n;
    };
    long r = 0, g = 0, b = 0;
    // When this pass finds nothing it has added nothing either, so the second pass can reuse the
    // same sums.
    long n = sum(true, r, g, b);
    // A canvas painted only in near-white averages those pixels.
    if (n == 0) n = sum(false, r, g, b);
    if (n == 0) return Color::white;
    const float scale = static_cast<float>(n) * 255.0f;
    return {static_cast<float>(r) / scale, static_cast<float>(g) / scale, static_cast<float>(b) / scale, 1.0f};
}

// ---- set-up -----------------------------------------------------------------------------

void VorliskPaint::Start() {
    readTex = std::make_shared<engine::Texture2D>(kReadBlock, kReadBlock, engine::TextureFormat::RGBA32, false);
    font = UIFont::Default();
    cam = engine::Camera::main();
    camCtrl = Object::FindObjectOfType<CameraController>();
    MakeSprites();
    // Must come before the next steps: EnsureRootCollider works on characterTf, and CreateCanvas
    // ends by putting the canvas on bodyRenderers.
    FindCharacter();
    EnsureRootCollider();
    EnsureRoomColliders();
    CreateCanvas();
    SceneUI::EnsureEventSystem();
    BuildUI();
    SetBrush(startBrush);
    RefreshMaterialUI();
    RefreshBrushUI();
    SetMode(Mode::Paint);
    CloseDrawing();
}

void VorliskPaint::FindCharacter() {
    // Emptying the lists lets this run again without doubled entries. If the character is not
    // found they stay empty, and the body and collider methods have nothing to work on.
    bodyRenderers.clear();
    skinnedRenderers.clear();
    skinnedColliders.clear();
    bakedColliderMeshes.clear();
    Object* character = PlayerRef::Resolve(characterRootName);
    if (!character) {
        engine::Log::Warning("[VorliskPaint] Character '" + characterRootName + "' not found.");
        return;
    }
    characterTf = character->transform();
    for (engine::Renderer* r : character->GetComponentsInChildren<engine::Renderer>(false))
        if (!UnderGun(r->transform())) bodyRenderers.emplace_back(r);
    // The gun filter is not applied here, so a skinned part under the gun is listed too.
    for (engine::SkinnedMeshRenderer* part : character->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        // A collider left on a part would stand in the paint ray's way in its old pose.
        if (auto* old = part->object()->GetComponent<engine::MeshCollider>()) Object::Destroy(old);
        skinnedRenderers.emplace_back(part);
    }
    charAnimator = character->GetComponentInChildren<engine::Animator>(true);
    engine::Log::Info("[VorliskPaint] Found '" + characterRootName + "' with " + std::to_string(bodyRenderers.size()) +
                      " body renderer(s) (gun excluded); skinnedParts=" + std::to_string(skinnedRenderers.size()) +
                      " animator=" + (charAnimator ? "True" : "False") + ".");
}

void VorliskPaint::EnsureRootCollider() {
    engine::Transform* root = characterTf.get();
    // A collider of any kind on the root itself is enough; the children's colliders are not looked
    // at.
    if (!root || root->object()->GetComponent<engine::Collider>()) return;
    const auto* filter = root->object()->GetComponent<engine::MeshFilter>();
    root->object()->AddComponent<engine::MeshCollider>(filter ? filter->sharedMesh() : nullptr);
}

void VorliskPaint::CreateCanvas() {
    paintTex = std::make_shared<engine::Texture2D>(TexSize, TexSize, engine::TextureFormat::RGBA32, false);
    paintTex->wrapMode = engine::TextureWrapMode::Clamp;
    paintTex->filterMode = engine::FilterMode::Bilinear;
    // Gives the buffer its size, which ClearCanvas cannot do because it fills only existing
    // pixels. An empty buffer is how the other methods recognise that there is no canvas yet.
    paintBuf.assign(kCanvasPixels, Color32(255, 255, 255, 255));
    ClearCanvas(Color::white);
    ApplyCanvasToBody();
}

// ---- canvas -----------------------------------------------------------------------------

void VorliskPaint::StampAtUV(Vector2 uv, const Color& col) {
    if (paintBuf.empty()) return;
    StampInto(paintBuf, uv, col, brushPx);
    // The two flags are cleared separately, this one by the upload in LateUpdate and camoDirty by
    // the next average, so neither depends on the other having run.
    dirty = true;
    camoDirty = true;
}

void VorliskPaint::ClearCanvas(const Color& col) {
    std::fill(paintBuf.begin(), paintBuf.end(), Color32(col));
    UploadCanvas();
    camoDirty = true;
}

void VorliskPaint::UploadCanvas() {
    if (!paintTex) return;
    paintTex->SetPixels32(paintBuf);
    paintTex->Apply(false);
}

void VorliskPaint::LateUpdate() {
    // However many dabs fall in one frame, the whole canvas is uploaded once.
    if (!dirty || !paintTex) return;
    UploadCanvas();
    dirty = false;
}

std::vector<engine::Material*> VorliskPaint::BodyMaterials() {
    // Built anew on each call from the live handles, so a destroyed renderer simply drops out.
    std::vector<engine::Material*> out;
    for (const engine::Handle<engine::Renderer>& handle : bodyRenderers)
        if (engine::Renderer* r = handle.get())
            // The renderer's own copy: characters that share the material keep theirs.
            if (engine::Material* m = r->material().get()) out.push_back(m);
    return out;
}

void VorliskPaint::ApplyCanvasToBody() {
    for (engine::Material* m : BodyMaterials()) {
        // The base colour tints the texture, so white shows the canvas colours unchanged.
        m->SetColor(kBaseColor, Color::white);
        m->SetTexture(kBaseMap, paintTex);
    }
    ApplyMaterialParams();
}

void VorliskPaint::ApplyMaterialParams() {
    for (engine::Material* m : BodyMaterials()) {
        m->SetFloat(kMetallic, metallic);
        // The material takes the opposite quantity: roughness 0.2 becomes smoothness 0.8.
        m->SetFloat(kSmoothness, 1.0f - roughness);
    }
}

void VorliskPaint::ResetPaint() {
    if (paintBuf.empty()) return;
    // Set before ApplyCanvasToBody, which ends by writing both values to the materials.
    metallic = 0.0f;
    roughness = 0.5f;
    ClearCanvas(Color::white);
    ApplyCanvasToBody();
    SetBrush(startBrush);
    RefreshMaterialUI();
}

void VorliskPaint::RecomputeAverageBodyColor() {
    _avgBody = AverageColor(paintBuf, bodyColorSampleStride);
    camoDirty = false;
}

bool VorliskPaint::TryGetAverageBodyColor(Color& avg) {
    if (paintBuf.empty()) {
        avg = Color::white;
        return false;
    }
    // Stamping stays cheap because the canvas is scanned only when someone asks after a change;
    // repeated questions get the stored colour.
    if (camoDirty) RecomputeAverageBodyColor();
    avg = _avgBody;
    return true;
}

// ---- paint colliders -----------------------------------------------------------

void VorliskPaint::BeginPaintCollider() {
    if (skinnedRenderers.empty()) return;
    const size_t n = skinnedRenderers.size();
    // The three lists run in parallel by index, so a destroyed part keeps its place and is
    // skipped, not removed.
    if (skinnedColliders.size() != n) skinnedColliders.assign(n, engine::Handle<engine::MeshCollider>());
    if (bakedColliderMeshes.size() != n) bakedColliderMeshes.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        engine::SkinnedMeshRenderer* part = skinnedRenderers[i].get();
        if (!part) continue;
        if (!bakedColliderMeshes[i]) bakedColliderMeshes[i] = std::make_shared<engine::Mesh>();
        // Only an empty slot gets a component, so a second call without an end between does not
        // pile up colliders.
        if (!skinnedColliders[i]) skinnedColliders[i] = part->object()->AddComponent<engine::MeshCollider>();
    }
    RebakePaintCollider();
}

void VorliskPaint::RebakePaintCollider() {
    // The shortest list sets the count, so a call before BeginPaintCollider has filled the slots
    // does nothing.
    const size_t n = std::min({skinnedRenderers.size(), skinnedColliders.size(), bakedColliderMeshes.size()});
    for (size_t i = 0; i < n; ++i) {
        engine::SkinnedMeshRenderer* part = skinnedRenderers[i].get();
        engine::MeshCollider* col = skinnedColliders[i].get();
        if (!part || !col) continue;
        std::shared_ptr<engine::Mesh>& mesh = bakedColliderMeshes[i];
        if (!mesh) mesh = std::make_shared<engine::Mesh>();
        // In the part's local space, which the collider scales by the part's transform: the
        // body's scale is applied once.
        part->BakeMesh(*mesh);
        // The mesh object is refilled in place and its pointer stays the same; going through null
        // makes the next assignment a real change of mesh, so the collider takes up the new pose.
        col->SetSharedMesh(nullptr);
        col->SetSharedMesh(mesh);
    }
}

void VorliskPaint::EndPaintCollider() {
    for (engine::Handle<engine::MeshCollider>& slot : skinnedColliders) {
        if (engine::MeshCollider* col = slot.get()) Object::Destroy(col);
        // The slot is emptied at once so that a new begin adds a fresh collider and does not keep
        // the one being destroyed. The baked meshes stay for reuse.
        slot = engine::Handle<engine::MeshCollider>();
    }
}
