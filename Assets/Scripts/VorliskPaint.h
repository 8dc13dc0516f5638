#pragma once
// VorliskPaint: the hiding player's body paint. It owns one canvas, a 512 × 512 texture with the
// pixel buffer behind it, laid as the base map over every body material of the player, so that
// whatever is stamped into the buffer shows on the body at the stamped texture coordinates. The
// seekers poll the body's average colour to judge how well the player blends in. While painting
// is open each skinned part carries a mesh collider over a mesh baked from its current pose, so
// the paint ray meets the body as it is drawn.
//
// Painting opens and closes through the gate button. A full-screen, invisible "Scene" image
// first on the paint canvas takes every touch no other control takes: with painting closed a
// drag orbits the camera; with it open a gesture that begins on the body paints for its whole
// length and one that begins off it orbits, except with the eyedropper, which never orbits.
//
// The picker panel, the cursor icon and the eyedropper come later; until then the canvas holds
// only "Scene", and a tool change only sets the tool.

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
class Button;
class Camera;
class Image;
class Material;
class Mesh;
class MeshCollider;
class Object;
class Renderer;
class SkinnedMeshRenderer;
class Sprite;
class Texture2D;
class Transform;
struct PointerEventData;
struct RaycastHit;
} // namespace engine

class CameraController;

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
    // Brush at start and after every reset, alpha ignored: white, unless the development flag
    // --brush gives another.
    engine::Color startBrush = engine::Color::white;

    // The painted body's average colour, unpainted white ignored; recomputed only after the
    // canvas changed. False, with white, while no canvas exists.
    bool TryGetAverageBodyColor(engine::Color& avg);
    // Canvas white, metallic 0, roughness 0.5, brush startBrush; brush radius and tool unchanged.
    // Nothing before the canvas exists.
    void ResetPaint();
    // ---- painting: open, close, gestures ----
    // Screen pixels by which the cursor icon sits above the touch; the paint lands under it.
    float cursorTouchLift = 120.0f;
    // The scene's gate button; the active object "PaintGateButton" when unset.
    engine::Handle<engine::Button> paintGateButton;
    // Gate background while painting is on / off; the gate stays visible in both states.
    std::shared_ptr<engine::Sprite> gateOnSprite;
    std::shared_ptr<engine::Sprite> gateOffSprite;

    // Painting is open.
    bool DrawingActive() const { return drawingOn; }
    // The gate's action: closes painting when open, else opens it.
    void ToggleDrawing();
    void OpenDrawing();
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

    // ---- gestures (VorliskPaintGestures.cpp) ----
    // The paint canvas with its "Scene" image first, then the gate.
    void BuildUI();
    void BuildSceneImage(engine::Transform* canvas);
    void BindSceneGateButton();
    void SetMode(Mode m);
    void OnScenePointer(engine::PointerEventData& e);
    void OnScenePointerMove(engine::PointerEventData& e);
    void OnScenePointerUp(engine::PointerEventData& e);
    void OnScenePointerExit(engine::PointerEventData& e);
    // The nearest hit on the character's own colliders (its controller aside), within
    // kPaintRayLength; walls in front do not stop it.
    bool TryRaycastCharacter(engine::Vector2 screenPos, engine::RaycastHit& hit);
    void StampOnCharacter(engine::Vector2 screenPos);
    void MoveCursorIcon(engine::Vector2 screenPos);
    void HideCursorIcon();
    // Yaw and pitch of the camera rig by a pointer delta, pixels.
    void Orbit(engine::Vector2 delta);
    void ShowGateSprite(bool on);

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

    // ---- gesture state ----
    // World units of the paint ray.
    static constexpr float kPaintRayLength = 10000.0f;
    bool drawingOn = false;
    // A paint-tool gesture has begun and its route is decided.
    bool sceneGestureActive = false;
    // The current gesture orbits the camera instead of painting.
    bool sceneGestureOrbit = false;
    engine::Handle<CameraController> camCtrl;
    engine::Handle<engine::Camera> cam;
    engine::Handle<engine::Transform> uiRoot;
    engine::Handle<engine::Image> paintGateImg;
    engine::Handle<engine::Object> panelGO;
    engine::Handle<engine::Image> cursorIcon;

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
};
