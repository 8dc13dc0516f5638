// VorliskPaint's eyedropper and magnifier: a touch takes the brush colour from the room, read
// as the touched surface's unlit albedo so that one wall gives one colour in light and in
// shadow; where no albedo can be read, the rendered screen around the touch is sampled and
// lifted out of shadow. A round magnifier shows the spot enlarged while the tool is used.

#include "VorliskPaint.h"

#include "RoomNavMesh.h"
#include "SceneUI.h"
#include "UIFont.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteShapes.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Object;
using engine::Vector2;
using engine::Vector3;

namespace {

// Darkest sample the shadow lift still brightens, and its largest factor.
constexpr float kLiftFloor = 0.004f;
constexpr float kLiftMax = 6.0f;
// Depth buffer of the magnifier target, bits.
constexpr int kLoupeDepthBits = 16;
// Magnifier layout, canvas units: the view's inset inside the rim, the cross arms, the zoom pill.
constexpr float kLoupeMaskInset = 8.0f;
// The two arms are the same bar turned by a quarter, so a change to one length or thickness
// belongs in the other too.
constexpr Vector2 kCrossH{46.0f, 3.0f};
constexpr Vector2 kCrossV{3.0f, 46.0f};
// Measured from the middle of the magnifier's bottom edge to the pill's centre: at 44 units high
// the pill reaches from 18 below that edge to 26 above it.
constexpr Vector2 kPillPos{0.0f, 4.0f};
constexpr Vector2 kPillSize{150.0f, 44.0f};
constexpr int kZoomTextSize = 26;
const Color kCrossColour{1.0f, 1.0f, 1.0f, 0.92f};
const Color kPillColour{0.08f, 0.09f, 0.11f, 0.9f};
// Procedural rim when the resource "LoupeCircle" is missing: a disc, pixels.
constexpr int kRimFallbackSide = 96;

// Where the hit triangle's material lives: its sub-mesh's slot of the renderer (the room merges
// an object's parts into one mesh, a sub-mesh per material), else the first slot.
std::shared_ptr<engine::Material> MaterialAt(const engine::Renderer& r, const engine::MeshCollider& mc, int triangle) {
    // One slot per sub-mesh is expected but not required: an empty list gives no material, and a
    // sub-mesh beyond the last slot falls back to the first.
    const std::vector<std::shared_ptr<engine::Material>>& slots = r.sharedMaterials();
    if (slots.empty()) return nullptr;
    const engine::MeshData* mesh = mc.sharedMesh().get();
    // Without a mesh or a triangle index the sub-mesh cannot be told, so the first slot stands in.
    if (!mesh || triangle < 0) return slots.front();
    int first = 0;
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
        // Running count of triangles up to the end of this sub-mesh, three indices each. With
        // sub-meshes of 10 and 4 triangles, triangle 12 is not below 10 but is below 14, so it
        // takes slot 1.
        first += static_cast<int>(mesh->GetTriangles(sub).size() / 3);
        if (triangle < first) return static_cast<size_t>(sub) < slots.size() ? slots[sub] : slots.front();
    }
    return slots.front();
}

// Sets colour, sprite and touch behaviour on found objects as well as new ones; only the layout is
// left to the callers, which apply it to new objects alone.
engine::Image* LoupeImage(Object* o, const Color& colour, std::shared_ptr<engine::Sprite> sprite, bool target) {
    auto* image = SceneUI::GetOrAdd<engine::Image>(o);
    image->color = colour;
    image->sprite = std::move(sprite);
    image->raycastTarget = target;
    return image;
}

} // namespace

// ---- formulas ---------------------------------------------------------------------------

int VorliskPaint::AlbedoTexelOf(float u, int size) {
    // Subtracting the floor repeats the texture in both directions: -0.25 becomes 0.75, which is
    // texel 192 of 256. A u of exactly 1 wraps to texel 0.
    const float f = engine::Mathf::Clamp01(u - std::floor(u));
    // A tiny negative u can round up to 1 after the wrap and give `size` itself, one past the end;
    // the clamp brings it back to the last texel.
    return std::clamp(static_cast<int>(f * static_cast<float>(size)), 0, std::max(size - 1, 0));
}

int VorliskPaint::ReadBlockStart(float p, int size) {
    // Centres the block on p: 100.4 rounds to 100 and starts at 98, covering 98..102. On a 1080
    // pixel side the start stops at 1075, so that the last pixel read is 1079.
    return std::clamp(engine::Mathf::RoundToInt(p) - kReadBlock / 2, 0, std::max(size - kReadBlock, 0));
}

float VorliskPaint::LoupeFieldOfView(float mainFov, float zoom) {
    // Size on screen goes with the tangent of the half angle, not with the angle, so the tangent
    // is what gets divided. A main view of 60 degrees at zoom 5 gives 0.577 / 5 = 0.115, a view of
    // about 13.2 degrees.
    const float half = std::tan(mainFov * 0.5f * engine::Mathf::Deg2Rad);
    return 2.0f * std::atan(half / std::max(zoom, 1.0f)) * engine::Mathf::Rad2Deg;
}

Color VorliskPaint::NormalizeAlbedo(const Color& c) const {
    const float m = std::max({c.r, c.g, c.b});
    // Nearly black samples pass unchanged: scaling them would turn faint noise into a colour, and
    // a zero maximum would be a division by zero below.
    if (!eyedropIgnoreShadow || m < kLiftFloor) return {c.r, c.g, c.b, 1.0f};
    // One factor for all three channels keeps their proportions, and so the hue. A brightest
    // channel of 0.34 is lifted by 0.85 / 0.34 = 2.5; one of 0.1 would need 8.5 and gets 6, ending
    // at 0.6. The lower bound of 1 means a bright sample is never darkened.
    const float k = engine::Mathf::Clamp(eyedropBrightness / m, 1.0f, kLiftMax);
    return {engine::Mathf::Clamp01(c.r * k), engine::Mathf::Clamp01(c.g * k), engine::Mathf::Clamp01(c.b * k), 1.0f};
}

// ---- picking ----------------------------------------------------------------------------

void VorliskPaint::EyedropAt(Vector2 screenPos) {
    // Comes before the pick and does not depend on it, so the magnifier follows the finger
    // whichever way the colour is found. The albedo sets the brush at once, the screen read only
    // at the end of the frame.
    UpdateLoupe(screenPos);
    Color picked;
    if (eyedropTrueAlbedo && TryRaycastAlbedo(screenPos, picked))
        SetBrush(picked);
    else
        RequestRead(screenPos);
}

void VorliskPaint::EnsureRoomColliders() {
    // An empty name switches this step off. Surfaces left without a mesh collider can still be
    // picked, through the screen read.
    if (environmentRootName.empty()) return;
    Object* room = Object::Find(environmentRootName);
    if (!room) {
        engine::Log::Warning("[VorliskPaint] Environment '" + environmentRootName +
                             "' not found; albedo eyedropper limited.");
        return;
    }
    const int added = RoomNavMesh::AddMeshColliders(room->transform());
    engine::Log::Info("[VorliskPaint] Added " + std::to_string(added) +
                      " environment colliders for the albedo eyedropper.");
}

// False sends EyedropAt to the screen read. That happens without a main camera, when the ray meets
// nothing, when the nearest collider is not a mesh collider, or when its object has no renderer or
// no material.
bool VorliskPaint::TryRaycastAlbedo(Vector2 screenPos, Color& colour) {
    colour = Color::white;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Ray ray = cam->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    engine::RaycastHit hit;
    // Only the nearest hit counts: a box collider in front of a wall ends the albedo pick, and the
    // wall behind it is not tried.
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kPickRayLength)) return false;
    // Only mesh colliders report where on the surface the ray met it.
    const auto* mc = dynamic_cast<const engine::MeshCollider*>(hit.collider);
    if (!mc) return false;
    const auto* r = mc->object()->GetComponent<engine::Renderer>();
    const std::shared_ptr<engine::Material> m = r ? MaterialAt(*r, *mc, hit.triangleIndex) : nullptr;
    if (!m) return false;

    // "_Color" and "_MainTex" are the engine's other names of these two.
    const Color tint = m->HasProperty("_BaseColor") ? m->GetColor("_BaseColor") : Color::white;
    const std::shared_ptr<engine::Texture> tex = m->GetTexture("_BaseMap");
    // An untextured surface is just its tint.
    if (!tex) {
        colour = Color(tint.r, tint.g, tint.b, 1.0f);
        return true;
    }
    // The material's tiling is in x and y and its offset in z and w. With a tiling of 2 the
    // coordinate 0.75 becomes 1.5, which AlbedoTexelOf wraps to 0.5. Without the property the
    // coordinates stay as they are.
    const engine::Vector4 st = m->HasProperty("_BaseMap_ST") ? m->GetVector("_BaseMap_ST")
                                                             : engine::Vector4(1.0f, 1.0f, 0.0f, 0.0f);
    const Vector2 uv(hit.textureCoord.x * st.x + st.z, hit.textureCoord.y * st.y + st.w);
    const Color texel =
        ReadAlbedoTexel(tex, AlbedoTexelOf(uv.x, tex->width()), AlbedoTexelOf(uv.y, tex->height()));
    colour = Color(engine::Mathf::Clamp01(tint.r * texel.r), engine::Mathf::Clamp01(tint.g * texel.g),
                   engine::Mathf::Clamp01(tint.b * texel.b), 1.0f);
    return true;
}

Color VorliskPaint::ReadAlbedoTexel(const std::shared_ptr<engine::Texture>& tex, int x, int y) {
    // Every room texture keeps its pixels: the same byte as the copy below, with no GPU round trip.
    if (const auto* cpu = dynamic_cast<const engine::Texture2D*>(tex.get()); cpu && cpu->isReadable())
        return cpu->GetPixel(x, y);

    using engine::RenderTexture;
    // Made at the first texture that needs the copy and used again for every later one; a single
    // pixel is enough, as one texel is read per call.
    if (!albedoPix) albedoPix = std::make_shared<engine::Texture2D>(1, 1, engine::TextureFormat::RGBA32, false);
    // Taken before the blit, which changes the active target; ReadPixels below relies on the copy
    // being that target.
    const std::shared_ptr<RenderTexture> previous = RenderTexture::active();
    // The copy has the size of the texture, so x and y name the same texel in both.
    const std::shared_ptr<RenderTexture> copy = RenderTexture::GetTemporary(
        tex->width(), tex->height(), 0, engine::RenderTextureFormat::ARGB32, engine::RenderTextureReadWrite::sRGB);
    engine::Graphics::Blit(tex, copy);
    albedoPix->ReadPixels(engine::Rect(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f), 0, 0, false);
    // Restored before the copy is released, so the active target is never a texture already handed
    // back.
    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(copy);
    return albedoPix->GetPixel(0, 0);
}

// ---- screen read --------------------------------------------------------------------------

void VorliskPaint::RequestRead(Vector2 screenPos) {
    // Stored before the pending test, so a drag that moves again within the frame still shifts the
    // read that is waiting.
    readPos = screenPos;
    if (readPending) return;
    readPending = true;
    StartCoroutine(ReadAtEndOfFrame());
}

engine::Routine VorliskPaint::ReadAtEndOfFrame() {
    // The screen holds the finished picture only once the frame has been rendered, so the read
    // cannot be made during the touch itself.
    co_await engine::WaitForEndOfFrame();
    using engine::RenderTexture;
    if (!readTex) {
        // The flag has to fall on this way out too, or RequestRead would turn down every later
        // request.
        readPending = false;
        co_return;
    }
    const int x0 = ReadBlockStart(readPos.x, engine::Screen::width());
    const int y0 = ReadBlockStart(readPos.y, engine::Screen::height());
    const std::shared_ptr<RenderTexture> previous = RenderTexture::active();
    // With no render texture active, ReadPixels takes its pixels from the screen; the former
    // target is put back right after.
    RenderTexture::SetActive(nullptr);
    readTex->ReadPixels(engine::Rect(static_cast<float>(x0), static_cast<float>(y0), kReadBlock, kReadBlock), 0, 0,
                        false);
    RenderTexture::SetActive(previous);
    long sum[3] = {0, 0, 0};
    for (const engine::Color32& px : readTex->GetPixels32()) {
        sum[0] += px.r;
        sum[1] += px.g;
        sum[2] += px.b;
    }
    // The sums cover 25 pixels of 0..255, so dividing by 25 × 255 = 6375 gives the mean as 0..1: a
    // red sum of 3825 becomes 0.6. The divisor holds only while readTex is exactly kReadBlock on
    // each side.
    const float n = static_cast<float>(kReadBlock * kReadBlock) * 255.0f;
    SetBrush(NormalizeAlbedo(Color(static_cast<float>(sum[0]) / n, static_cast<float>(sum[1]) / n,
                                   static_cast<float>(sum[2]) / n, 1.0f)));
    readPending = false;
}

// A read cut off with its routine would block every later one.
void VorliskPaint::OnDisable() { readPending = false; }

// ---- magnifier ----------------------------------------------------------------------------

void VorliskPaint::EnsureLoupeCamera() {
    // The camera is built at the first use of the magnifier and kept, so later touches return
    // here.
    if (loupeCam) return;
    engine::Camera* main = engine::Camera::main();
    if (!loupeRT) loupeRT = std::make_shared<engine::RenderTexture>(kLoupeTexSize, kLoupeTexSize, kLoupeDepthBits);
    Object* o = Object::Create("EyedropLoupeCam");
    auto* cam = o->AddComponent<engine::Camera>();
    // Copied first, because the target, the aspect and the disabled state set below must replace
    // what came from the main camera.
    if (main) cam->CopyFrom(*main);
    cam->targetTexture = loupeRT;
    // The render target is square, whatever the shape of the screen.
    cam->SetAspect(1.0f);
    // Drawn only when the magnifier asks.
    cam->SetEnabled(false);
    loupeCam = cam;

    auto* data = SceneUI::GetOrAdd<engine::CameraPipelineData>(o);
    data->renderType = engine::CameraPipelineData::RenderType::Base;
    data->renderPostProcessing = true;
    // Takes over the main camera's post-processing, volumes, antialiasing and shadows, so the
    // enlarged spot has the look of the view around it. Without such data post-processing simply
    // stays on.
    if (const auto* from = main ? main->object()->GetComponent<engine::CameraPipelineData>() : nullptr) {
        data->renderPostProcessing = from->renderPostProcessing;
        data->volumeLayerMask = from->volumeLayerMask;
        data->volumeTrigger = from->volumeTrigger;
        data->antialiasing = from->antialiasing;
        data->antialiasingQuality = from->antialiasingQuality;
        data->renderShadows = from->renderShadows;
    }
    // BuildLoupeUI may have run before the target existed and given the view an empty texture;
    // this joins the two. In the other order BuildLoupeUI does it.
    if (engine::RawImage* img = loupeImg.get()) img->texture = loupeRT;
}

void VorliskPaint::UpdateLoupe(Vector2 screenPos) {
    if (!loupeEnabled) return;
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    EnsureLoupeCamera();
    engine::Camera* cam = loupeCam.get();
    if (!cam) return;

    const engine::Ray ray = main->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    engine::RaycastHit hit;
    // The aim is the point under the finger, or one 30 units along the ray where nothing is hit,
    // so the magnifier also works over empty background.
    const Vector3 aim = engine::Physics::Raycast(ray.origin, ray.direction, hit, kPickRayLength)
                            ? hit.point
                            : ray.origin + ray.direction * kLoupeMissDistance;
    const engine::Transform* eye = main->transform();
    // The camera stays at the main camera's own position and only turns and narrows its view.
    // Moving it closer would shift near things against far ones and show a different picture from
    // the one touched.
    cam->transform()->SetPositionAndRotation(eye->position(),
                                             engine::Quaternion::LookRotation(aim - eye->position(), eye->up()));
    cam->fieldOfView = LoupeFieldOfView(main->fieldOfView, loupeZoom);
    cam->Render();
    // Shown only after the render, so the magnifier never appears with an empty or outdated
    // picture.
    if (Object* loupe = loupeGO.get(); loupe && !loupe->activeSelf()) loupe->SetActive(true);
}

void VorliskPaint::HideLoupe() {
    if (Object* loupe = loupeGO.get(); loupe && loupe->activeSelf()) loupe->SetActive(false);
}

void VorliskPaint::OnDestroy() {
    // Released by hand, because the magnifier's image and camera hold the target as well, and
    // dropping this pointer alone would not free it.
    if (loupeRT) loupeRT->Release();
    loupeRT.reset();
    // The camera sits on an object of its own, created without a parent, so it would outlive the
    // painter unless destroyed here.
    if (engine::Camera* cam = loupeCam.get()) Object::Destroy(cam->object());
}

// ---- magnifier interface ------------------------------------------------------------------

engine::Object* VorliskPaint::MakeCrossBar(engine::Transform* parent, std::string_view name, Vector2 size) {
    bool created = false;
    Object* bar = SceneUI::GetOrCreate(name, parent, &created);
    LoupeImage(bar, kCrossColour, nullptr, false);
    // An arm that was already in the scene keeps its position and size.
    if (created) engine::RectTransform::Of(bar)->Place({0.5f, 0.5f}, Vector2::zero, size);
    return bar;
}

void VorliskPaint::BuildLoupeUI(engine::Transform* canvas) {
    if (!canvas) return;
    std::shared_ptr<engine::Sprite> rim = engine::Resources::Load<engine::Sprite>("LoupeCircle");
    if (!rim) rim = engine::SpriteShapes::Circle(kRimFallbackSide);

    // One flag serves all the GetOrCreate calls below, so each layout block has to come before the
    // next call overwrites it.
    bool created = false;
    Object* loupe = SceneUI::GetOrCreate("EyedropLoupe", canvas, &created);
    auto* loupeRect = engine::RectTransform::Of(loupe);
    if (created) loupeRect->Place({1.0f, 0.5f}, loupePos, Vector2(loupeSize, loupeSize));
    loupeGO = loupe;

    Object* rimGo = SceneUI::GetOrCreate("Rim", loupe->transform(), &created);
    LoupeImage(rimGo, Color::white, rim, false);
    if (created) engine::RectTransform::Of(rimGo)->Stretch(0.0f);

    // A pointer target, so touches on the shown magnifier never reach the scene below it.
    Object* maskGo = SceneUI::GetOrCreate("Mask", rimGo->transform(), &created);
    LoupeImage(maskGo, Color::white, rim, true);
    // The disc only clips the view inside it to a circle; drawn itself, it would lie as a white
    // plate over the rim.
    SceneUI::GetOrAdd<engine::Mask>(maskGo)->showMaskGraphic = false;
    // The inset leaves a ring of the rim visible around the view.
    if (created) engine::RectTransform::Of(maskGo)->Stretch(kLoupeMaskInset);

    Object* magGo = SceneUI::GetOrCreate("Mag", maskGo->transform(), &created);
    auto* mag = SceneUI::GetOrAdd<engine::RawImage>(magGo);
    mag->texture = loupeRT;
    mag->color = Color::white;
    mag->raycastTarget = false;
    if (created) engine::RectTransform::Of(magGo)->Stretch(0.0f);
    loupeImg = mag;

    // The cross and the pill are added to the magnifier after the rim, so they are drawn over the
    // picture.
    MakeCrossBar(loupe->transform(), "CrossH", kCrossH);
    MakeCrossBar(loupe->transform(), "CrossV", kCrossV);

    Object* pill = SceneUI::GetOrCreate("ZoomPill", loupe->transform(), &created);
    LoupeImage(pill, kPillColour, nullptr, false);
    if (created) {
        auto* rt = engine::RectTransform::Of(pill);
        rt->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(kPillSize);
        rt->SetAnchoredPosition(kPillPos);
    }

    Object* zoomGo = SceneUI::GetOrCreate("ZoomTxt", pill->transform(), &created);
    auto* zoom = SceneUI::GetOrAdd<engine::Text>(zoomGo);
    zoom->font = UIFont::Default();
    zoom->raycastTarget = false;
    // Text and style are written only to a new label, so an authored one keeps its own; a zoom of
    // 5 reads "ZOOM x5".
    if (created) {
        zoom->text = "ZOOM x" + std::to_string(engine::Mathf::RoundToInt(loupeZoom));
        zoom->alignment = engine::TextAnchor::MiddleCenter;
        zoom->color = Color::white;
        zoom->fontSize = kZoomTextSize;
        zoom->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
        zoom->verticalOverflow = engine::VerticalWrapMode::Overflow;
        engine::RectTransform::Of(zoomGo)->Stretch(0.0f);
    }
    loupeZoomText = zoom;

    // Starts hidden; the first UpdateLoupe shows it once there is a picture.
    loupe->SetActive(false);
}
