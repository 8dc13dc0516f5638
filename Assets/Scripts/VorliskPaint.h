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
// While painting is open the picker panel sets the brush (a hue-saturation wheel with a value
// bar, red, green and blue bars), the brush size, the body's metallic and roughness, and the
// tool (brush, eyedropper, eraser). Every colour change goes through SetBrush, so hue and
// saturation always follow the brush. The eyedropper takes the brush from the room under a
// magnifier: the touched surface's unlit albedo where a mesh collider gives its texture
// coordinates, else the rendered screen around the touch lifted out of shadow.

#include "LateOrder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {
class Animator;
class Button;
class Camera;
class Font;
class Image;
class Material;
class Mesh;
class MeshCollider;
class Object;
class RawImage;
class RectTransform;
class RenderTexture;
class Renderer;
class SkinnedMeshRenderer;
class Sprite;
class Text;
class Texture2D;
class Texture;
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

    // ---- paint panel and tools (VorliskPaintPanel.cpp, VorliskPaintColor.cpp) ----
    // Scale of the picker panel, applied clamped to 0.5..3 (editor range 0.7..2.2).
    float panelScale = 1.4f;
    // Tool icons: the cursor icon per tool and the icons of the two tool buttons.
    std::shared_ptr<engine::Sprite> pickerIcon;
    std::shared_ptr<engine::Sprite> eraserIcon;
    std::shared_ptr<engine::Sprite> paintIcon;
    // Side of the cursor icon while drawing, canvas units.
    float cursorIconSize = 110.0f;
    // Tool-button backgrounds of the active and the inactive tool; without both, flat colours.
    std::shared_ptr<engine::Sprite> pickBgSprite;
    std::shared_ptr<engine::Sprite> noPickBgSprite;
    // Close-button sprite; without it a dark red box showing "X".
    std::shared_ptr<engine::Sprite> closeIcon;

    void ToggleEyedrop();
    void ToggleErase();
    // The font, the sprites and an event system, then the panel: an authoring command.
    void AuthorUI();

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

    // A callback for the interface, whose objects may outlast the painter: it reaches the
    // painter only while it lives.
    template <class... A, class F>
    std::function<void(A...)> Guarded(F f) {
        return [self = engine::Handle<VorliskPaint>(this), f](A... a) {
            if (VorliskPaint* p = self.get()) f(*p, a...);
        };
    }

    // ---- gestures (VorliskPaintGestures.cpp) ----
    void BuildSceneImage(engine::Transform* canvas);
    void BindSceneGateButton();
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

    // ---- paint panel (VorliskPaintPanel.cpp) ----
    // Finds or creates the paint canvas, "Scene" first, the picker panel and the cursor icon,
    // then binds the gate. Found objects keep their layout and texts.
    void BuildUI();
    void BuildPanel(engine::Transform* panel);
    engine::Object* Find(std::string_view name, engine::Transform* parent);
    bool Reused(const engine::Object* o) const;
    engine::Image* NewImage(std::string_view name, engine::Transform* parent,
                            const std::shared_ptr<engine::Sprite>& sprite, const engine::Color& color,
                            bool raycast);
    engine::Text* NewText(std::string_view name, engine::Transform* parent, std::string_view text, int size,
                          engine::TextAnchor align, const engine::Color& color);
    // A text stretched over its parent.
    engine::Text* NewTextIn(std::string_view name, engine::Transform* parent, std::string_view text, int size);
    // Top-left corner `pos` from the parent's top-left corner (y down), size `size`; found
    // objects keep theirs.
    void Place(engine::Object* o, engine::Vector2 pos, engine::Vector2 size);
    void Stretch(engine::Object* o, float inset);
    void AddButtonContent(engine::Transform* button, const std::shared_ptr<engine::Sprite>& icon,
                          std::string_view label);
    engine::RectTransform* MakeMarker(engine::Transform* bar);
    // A labelled gradient bar at row y whose taps give 0..1 across it to `action`.
    engine::RectTransform* MakeBar(engine::Transform* panel, std::string_view label, float y,
                                   const std::shared_ptr<engine::Sprite>& gradient,
                                   std::function<void(float)> action, engine::Text*& value);
    // A labelled box at row y, filled from the left, whose taps give 0..1 across it to `action`.
    void MakeSliderBox(engine::Transform* panel, std::string_view label, float y, std::function<void(float)> action,
                       engine::Image*& fill, engine::Text*& value);
    // A panel button with a run-time tap only when it was just created.
    engine::Image* MakeToolButton(engine::Transform* panel, std::string_view name, engine::Vector2 pos,
                                  engine::Vector2 size, const engine::Color& flat,
                                  const std::shared_ptr<engine::Sprite>& icon, std::string_view label,
                                  void (VorliskPaint::*tap)());

    // ---- colour model and read-outs (VorliskPaintColor.cpp) ----
    void SetMode(Mode m);
    void SetHS(float h, float s);
    void SetV(float v);
    void SetBrushSize(float t);
    void SetChannel(int channel, float t);
    void SetMetallic(float t);
    void SetRoughness(float t);
    // `f`: the pointer over the wheel's rectangle, 0..1 on each axis.
    void OnWheel(engine::Vector2 f);
    void RefreshColorUI();
    void RefreshMaterialUI();
    void RefreshBrushUI();
    void FillValueBar();
    static void SetMarkerX(engine::RectTransform* m, float v);
    static void SetMarkerY(engine::RectTransform* m, float v);

    // ---- procedural sprites (VorliskPaintSprites.cpp) ----
    void MakeSprites();
    static std::shared_ptr<engine::Sprite> MakeSolid();
    static std::shared_ptr<engine::Sprite> MakeCircle();
    static std::shared_ptr<engine::Sprite> MakeRing();
    static std::shared_ptr<engine::Sprite> MakeWheel();
    // 64 × 1: pixel i is f(i / 63), alpha 1.
    static std::shared_ptr<engine::Sprite> GradSprite(const std::function<engine::Color(float)>& f);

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

    // ---- panel state ----
    // Rows of the value bar's texture.
    static constexpr int kValueBarRows = 64;
    // Tool buttons of the inactive tools, without skin sprites.
    static constexpr engine::Color kEyeOff{0.25f, 0.27f, 0.32f, 1.0f};
    static constexpr engine::Color kEraseOff{0.32f, 0.22f, 0.22f, 1.0f};
    // Hue, saturation and value of the brush, 0..1 each, always derived from it.
    float H = 0.0f, S = 0.0f, V = 1.0f;
    // Canvas units from the wheel's centre to its rim; half the wheel's width once built.
    float wheelRadius = 100.0f;
    std::shared_ptr<engine::Font> font;
    // Instance ids of the interface objects that existed before the build.
    std::unordered_set<uint64_t> _reusedUi;
    engine::Handle<engine::Image> preview, vSliderImg, eyeBtnImg, eraseBtnImg, mFill, roFill;
    engine::Handle<engine::RectTransform> wheelMarker, vMarker, rMark, gMark, bMark, brMark;
    engine::Handle<engine::Text> rVal, gVal, bVal, mVal, roVal, brVal, hexVal, hsvVal;
    std::shared_ptr<engine::Texture2D> vSliderTex;
    std::shared_ptr<engine::Sprite> solidSprite, circleSprite, ringSprite, wheelSprite, lineSprite;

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

    // ---- eyedropper and magnifier (VorliskPaintEyedrop.cpp) ----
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
};
