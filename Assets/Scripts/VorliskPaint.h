#pragma once
// VorliskPaint: the hiding player's body paint. It owns one canvas, a 512 × 512 texture with the
// pixel buffer behind it, laid as the base map over every body material of the player, so that
// whatever is stamped into the buffer shows on the body at the stamped texture coordinates. The
// seekers poll the body's average colour to judge how well the player blends in. While painting
// is open each skinned part carries a mesh collider over a mesh baked from its current pose, so
// the paint ray meets the body as it is drawn.
//
// The gestures that open painting and lead to a stamp, the eyedropper and the picker panel come
// later; until then painting never opens and CloseDrawing only ends the paint colliders.

#include "LateOrder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class Camera;
class Material;
class Mesh;
class MeshCollider;
class Object;
class RawImage;
class Renderer;
class RenderTexture;
class SkinnedMeshRenderer;
class Text;
class Texture;
class Texture2D;
class Transform;
} // namespace engine

class VorliskPaint : public engine::Behaviour {
public:
    // The canvas upload comes after everything else that runs after the frame's animation.
    static constexpr int kExecutionOrder = LateOrder::kPaintUpload;
    // Canvas side, pixels.
    static constexpr int TexSize = 512;

    enum class Mode { Paint = 0, Eyedrop = 1, Erase = 2 };

    // Name under which the player character is resolved (PlayerRef::Resolve).
    std::string characterRootName = "Player";
    // Canvas pixels between two samples of the average body colour, per axis (editor range
    // 1..32); below 2 every pixel is sampled. Higher is cheaper and slightly less precise.
    int bodyColorSampleStride = 8;

    // The painted body's average colour, unpainted white ignored; recomputed only after the
    // canvas changed. False, with white, while no canvas exists.
    bool TryGetAverageBodyColor(engine::Color& avg);
    // Canvas white, metallic 0, roughness 0.5, brush white; brush radius and tool unchanged.
    // Nothing before the canvas exists.
    void ResetPaint();
    // Painting is open.
    bool DrawingActive() const { return drawingOn; }
    void CloseDrawing();

    // The formulas behind the canvas, on any buffer of TexSize × TexSize pixels.
    // Strength of a dab at distance d from its centre, radius r: full out to about 41 % of the
    // radius, then falling linearly to 0 at the rim.
    static float StampWeight(float d, float r);
    // Blends one round dab of `col` into `canvas` around the texel of uv (SurfaceColorSampler::
    // TexelOf over TexSize), clipped at the edges; every channel is clamped to a byte.
    static void StampInto(std::span<engine::Color32> canvas, engine::Vector2 uv, const engine::Color& col,
                          int radius);
    // Mean colour of the pixels on a grid of `stride` (below 2: every pixel) whose channels are
    // not all 250 or more; of every grid pixel when all are; alpha 1.
    static engine::Color AverageColor(std::span<const engine::Color32> canvas, int stride);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    friend struct VorliskPaintAccess;

    // Pixels whose three channels are all at least this count as unpainted.
    static constexpr int kUnpaintedMin = 250;
    // Material properties of the body ("_Color" and "_MainTex" are the engine's other names of
    // the first two).
    static constexpr std::string_view kBaseColor = "_BaseColor";
    static constexpr std::string_view kBaseMap = "_BaseMap";
    static constexpr std::string_view kMetallic = "_Metallic";
    static constexpr std::string_view kSmoothness = "_Smoothness";

    // ---- set-up ----
    void FindCharacter();
    // A root without any collider gets a mesh collider (of its own mesh when it has one).
    void EnsureRootCollider();
    void CreateCanvas();

    // ---- canvas ----
    void StampAtUV(engine::Vector2 uv, const engine::Color& col);
    // Fills the buffer and uploads it at once.
    void ClearCanvas(const engine::Color& col);
    void UploadCanvas();
    // Each body renderer's own material instance (made on first use).
    std::vector<engine::Material*> BodyMaterials();
    void ApplyCanvasToBody();
    void ApplyMaterialParams();
    void SetBrush(const engine::Color& c);
    void RecomputeAverageBodyColor();

    // ---- paint colliders ----
    void BeginPaintCollider();
    // Before every paint ray: each collider takes its part's current pose.
    void RebakePaintCollider();
    // The colliders go; the baked meshes stay for the next opening.
    void EndPaintCollider();

    // Brush colour, alpha always 1.
    engine::Color brush = engine::Color::white;
    // Body material values, 0..1; the materials get smoothness 1 − roughness.
    float metallic = 0.0f;
    float roughness = 0.5f;
    // Brush radius, canvas pixels (5..48 through the panel).
    int brushPx = 22;
    Mode mode = Mode::Paint;
    bool drawingOn = false;

    engine::Handle<engine::Transform> characterTf;
    // Renderers that carry the paint: those of active objects, none under a "gun".
    std::vector<engine::Handle<engine::Renderer>> bodyRenderers;
    std::vector<engine::Handle<engine::SkinnedMeshRenderer>> skinnedRenderers;
    // One per skinned part, while painting is open.
    std::vector<engine::Handle<engine::MeshCollider>> skinnedColliders;
    // One per skinned part, kept across openings.
    std::vector<std::shared_ptr<engine::Mesh>> bakedColliderMeshes;
    engine::Handle<engine::Animator> charAnimator;

    std::shared_ptr<engine::Texture2D> paintTex;
    // TexSize × TexSize pixels, row-major, row 0 at v = 0.
    std::vector<engine::Color32> paintBuf;
    // The buffer holds stamps not yet uploaded.
    bool dirty = false;
    engine::Color _avgBody = engine::Color::white;
    // _avgBody no longer matches the canvas.
    bool camoDirty = true;

    // ==== eyedropper and magnifier (VorliskPaintEyedrop.cpp) ===============================
public:
    // The eyedropper reads the touched surface's unlit albedo (texel × tint) by a ray, and the
    // rendered screen around the touch where that fails.
    bool eyedropTrueAlbedo = true;
    // Room root whose meshes without any collider get a mesh collider at start.
    std::string environmentRootName = "Room";
    // Screen read only: lift the sample out of shadow, toward eyedropBrightness (0.4..1).
    bool eyedropIgnoreShadow = true;
    float eyedropBrightness = 0.85f;
    // The magnifier shown while the eyedropper is used.
    bool loupeEnabled = true;
    // Magnification, >= 1.
    float loupeZoom = 5.0f;
    // Diameter, canvas units.
    float loupeSize = 240.0f;
    // Canvas units from the screen's right-centre; negative x insets from the right edge.
    engine::Vector2 loupePos{-210.0f, 120.0f};

    // Screen read block side, pixels.
    static constexpr int kReadBlock = 5;
    // Magnifier render target side, pixels.
    static constexpr int kLoupeTexSize = 256;
    // Picking and aiming rays reach this far, world units.
    static constexpr float kPickRayLength = 10000.0f;
    // A magnifier ray that meets nothing aims this far along it, world units.
    static constexpr float kLoupeMissDistance = 30.0f;

    // Texel column (or row) of texture coordinate u over `size` texels: u wrapped into 0..1,
    // times size, truncated, kept inside.
    static int AlbedoTexelOf(float u, int size);
    // First column (or row) of the read block around screen coordinate p: the block stays on a
    // screen of `size` pixels.
    static int ReadBlockStart(float p, int size);
    // Vertical field of view of the magnifier, degrees: the main view's tangent over the zoom.
    static float LoupeFieldOfView(float mainFov, float zoom);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct VorliskPaintEyedropAccess;

    // One eyedropper touch (pointer down or drag with the tool Eyedrop): the magnifier follows,
    // the brush takes the albedo under the finger, else a screen read is asked for.
    void EyedropAt(engine::Vector2 screenPos);
    // Start: mesh colliders for the room's renderers that have no collider.
    void EnsureRoomColliders();
    bool TryRaycastAlbedo(engine::Vector2 screenPos, engine::Color& colour);
    // The texel at (x, y): from the CPU pixels when the texture has them, else from a copy.
    engine::Color ReadAlbedoTexel(const std::shared_ptr<engine::Texture>& tex, int x, int y);
    // At most one read per frame; later requests in the frame only move it.
    void RequestRead(engine::Vector2 screenPos);
    engine::Routine ReadAtEndOfFrame();
    engine::Color NormalizeAlbedo(const engine::Color& c) const;
    void UpdateLoupe(engine::Vector2 screenPos);
    void HideLoupe();
    void EnsureLoupeCamera();
    void BuildLoupeUI(engine::Transform* canvas);
    engine::Object* MakeCrossBar(engine::Transform* parent, std::string_view name, engine::Vector2 size);
    // Until the panel is built here: the paint canvas the magnifier lives on.
    engine::Transform* LoupeCanvas();

    std::shared_ptr<engine::Texture2D> readTex;
    std::shared_ptr<engine::Texture2D> albedoPix;
    bool readPending = false;
    // Screen pixels; the latest request of the frame wins.
    engine::Vector2 readPos;
    engine::Handle<engine::Camera> loupeCam;
    std::shared_ptr<engine::RenderTexture> loupeRT;
    engine::Handle<engine::Object> loupeGO;
    engine::Handle<engine::RawImage> loupeImg;
    engine::Handle<engine::Text> loupeZoomText;
    // ==== end of eyedropper and magnifier ===================================================
};
