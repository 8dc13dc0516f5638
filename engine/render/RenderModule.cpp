/*
 * Turns the registered renderers and lights into one View per camera and hands it to the device.
 * OnRender runs WalkCamera for each camera: a first pass culls renderers and gathers the box of
 * what is seen, that box sizes the shadow map, and a second pass builds and sorts the draw items.
 * The second pass must come later because a renderer outside the camera's view can still cast into
 * a map whose extent depends on everything seen. The canvas is drawn afterwards, in OnEndOfFrame
 * or an earlier FlushCanvas. The registries hold plain pointers, so components must remove
 * themselves before they die.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// Planes a x + b y + c z + d >= 0 inside, from a view-projection matrix.
using Frustum = std::array<Vector4, 6>;

// A point is inside when -w <= x, y, z <= w in clip space. With x = r0·p and w = r3·p, the left
// side becomes (r3 + r0)·p >= 0, and the other five follow the same way. The planes are not
// normalised, which is fine for Intersects because it tests just the sign.
Frustum FrustumOf(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    auto add = [](const Vector4& a, const Vector4& b, float s) {
        return Vector4(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s);
    };
    return {add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1), add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
}

// `reach` is how far the box extends along the plane normal, so the test asks whether even its
// innermost corner is outside. For the plane x + 1 >= 0 and a box centred at x = -3, extent 1
// gives -3 + 1 + 1 = -1 (culled), while extent 2 gives 0 (kept). A box near a frustum corner may
// pass although it is outside; that costs a draw but loses nothing.
bool Intersects(const Frustum& f, const Bounds& b) {
    const Vector3 c = b.center, e = b.extents;
    for (const Vector4& p : f) {
        const float reach = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + reach < 0.0f) return false;
    }
    return true;
}

// Casters in front of the shadowed region (toward the light) still throw shadows into it.
constexpr float kShadowCasterReach = 200.0f;

// `seen`: box of what the camera sees within the shadow distance (empty: nothing).
LightView MakeLightView(const Light& light, const Camera& camera, const QualityLevel& q, bool shadows,
                        const Bounds* seen) {
    LightView lv;
    lv.present = true;
    lv.direction = light.transform()->forward().normalized();
    lv.color = light.color * light.intensity;
    lv.shadowStrength = Mathf::Clamp01(light.shadowStrength);
    lv.shadowBias = light.shadowBias;
    lv.shadowNormalBias = light.shadowNormalBias;
    lv.softShadows = light.shadows == LightShadows::Soft && q.shadows == ShadowQuality::All;
    lv.shadowResolution = std::clamp(q.shadowResolution, 256, 4096);
    lv.shadows = shadows && seen;
    lv.shadowDistance = q.shadowDistance;
    // Direction and colour are filled in by now, so the light still shades when no map is made.
    if (!lv.shadows) return lv;

    // The map covers a sphere around what the camera sees of the scene out to the shadow
    // distance. Its radius moves in steps of an eighth, so small camera moves leave it alone
    // and the map does not swim.
    const float nearZ = std::max(camera.nearClipPlane, 0.01f);
    // Stays beyond nearZ even when the shadow distance is shorter than the near plane, so the
    // slice keeps some depth.
    const float farZ = std::max(nearZ + 0.01f, std::min(camera.farClipPlane, q.shadowDistance));
    // Starts from a point inside the slice; a default box could pull in space the camera does not
    // see.
    Bounds slice(camera.ViewportToWorldPoint({0.5f, 0.5f, nearZ}), Vector3::zero);
    for (float d : {nearZ, farZ})
        for (float y : {0.0f, 1.0f})
            for (float x : {0.0f, 1.0f}) slice.Encapsulate(camera.ViewportToWorldPoint({x, y, d}));
    Bounds region;
    region.SetMinMax(Vector3::Max(slice.min(), seen->min()), Vector3::Min(slice.max(), seen->max()));
    const Vector3 centre = region.center;
    float radius = std::max(region.extents.magnitude(), 0.5f);
    // Rounds up, so the sphere never shrinks below what it must cover. Radius 10 has log2 of about
    // 3.32; times 8 is 26.6, raised to 27, and 2^(27/8) gives about 10.37. Radii from about 9.52
    // to 10.37 share that result.
    radius = std::exp2(std::ceil(std::log2(radius) * 8.0f) / 8.0f);

    // An up vector almost parallel to the light would leave the rotation undefined, so steep
    // lights use forward instead.
    const Quaternion rot = Quaternion::LookRotation(lv.direction, std::fabs(lv.direction.y) > 0.99f ? Vector3::forward : Vector3::up);
    // Rotation without translation: the light-space axes stay fixed to the world while the camera
    // moves, which the texel snapping relies on. The z flip makes -z the distance along the light.
    const Matrix4x4 toLight = Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * Matrix4x4::TRS(Vector3::zero, rot, Vector3::one).inverse();
    // Snap the centre to whole texels in light space.
    const float texel = 2.0f * radius / static_cast<float>(lv.shadowResolution);
    Vector3 lc = toLight.MultiplyPoint3x4(centre);
    // Moving the map in whole texels keeps shadow edges from crawling. With radius 16 and
    // resolution 1024 a texel is 32 / 1024 = 0.03125, so x = 1.05 is 33.6 texels and snaps to 33,
    // or 1.03125.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // The near plane is pulled back by the caster reach, so the depth range is 2 * radius + reach:
    // 232 for radius 16. shadowDepthRange must change together with these planes.
    const Matrix4x4 proj = Matrix4x4::Ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                            -lc.z - radius - kShadowCasterReach, -lc.z + radius);
    lv.shadowViewProj = proj * toLight;
    lv.shadowTexelWorld = texel;
    lv.shadowDepthRange = 2.0f * radius + kShadowCasterReach;
    return lv;
}

struct FallbackModule {
    RenderModule module;
};

} // namespace

RenderModule::RenderModule() : device_(CreateNullDevice()) {}

RenderModule::~RenderModule() {
    // The active target is a static that outlives this module. Dropping it here, before the
    // members are destroyed, means a texture freed by this call goes while device_ still exists.
    RenderTexture::SetActive(nullptr);
}

RenderModule& RenderModule::Current() {
    if (World* w = World::Current()) return w->GetModule<RenderModule>();
    // Outside a World (plain unit tests of resources): one null-device module.
    static FallbackModule fallback;
    return fallback.module;
}

// device_ is never left null, since device() dereferences it without a check.
void RenderModule::SetDevice(std::unique_ptr<Device> device) { device_ = device ? std::move(device) : CreateNullDevice(); }

void RenderModule::Add(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderModule::Remove(Camera* c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end()); }
// A renderer registered twice would be drawn twice, hence the search. Registration order matters
// too: it settles ties in the stable sorts of WalkCamera.
void RenderModule::Add(Renderer* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}
void RenderModule::Remove(Renderer* r) {
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), r), renderers_.end());
}
void RenderModule::Add(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderModule::Remove(Light* l) { lights_.erase(std::remove(lights_.begin(), lights_.end(), l), lights_.end()); }

// The strongest directional light wins, and on equal intensity the one registered first: 1, 2, 2
// picks the second. Null when there is none.
Light* RenderModule::MainLight() const {
    Light* best = nullptr;
    for (Light* l : lights_)
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

void RenderModule::RenderCamera(Camera& camera) { WalkCamera(camera, true); }

void RenderModule::WalkCamera(Camera& camera, bool draw) {
    View v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.cameraPosition = camera.transform()->position();
    v.target = camera.targetTexture.get();
    const Rect pr = camera.pixelRect();
    v.viewport = RectInt{static_cast<int>(pr.x), static_cast<int>(pr.y), static_cast<int>(pr.width),
                         static_cast<int>(pr.height)};
    v.clearFlags = camera.clearFlags;
    v.clearColor = camera.backgroundColor;
    v.skyColor = skyColor;
    v.horizonColor = horizonColor;
    v.ambient = ambientLight;
    v.msaaSamples = camera.allowMSAA ? std::max(1, quality.antiAliasing) : 1;

    const CameraPipelineData* data = camera.GetComponent<CameraPipelineData>();
    const Light* light = MainLight();
    const bool shadows = light && light->shadows != LightShadows::None && quality.shadows != ShadowQuality::Disable &&
                         camera.renderShadows && (!data || data->renderShadows) && quality.shadowDistance > 0.0f;
    const Matrix4x4 viewProj = v.projection * v.view;
    const Frustum frustum = FrustumOf(viewProj);
    // The counter goes up after the walk, so frame 5 is marked 5 while the counter then reads 6.
    // Renderer::isVisible allows for that difference of one.
    const int frame = framesRendered_;

    // Bounds once per renderer; what is seen within the shadow distance sizes the shadow map.
    struct Candidate {
        Renderer* renderer;
        Bounds bounds;
        bool visible;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(renderers_.size());
    Bounds seen;
    bool anySeen = false;
    for (Renderer* r : renderers_) {
        // Layer 5 tests bit 5 (value 32) of the mask. Masked-out renderers neither show nor cast
        // shadows for this camera.
        if (!(camera.cullingMask & (1u << static_cast<unsigned>(r->object()->layer())))) continue;
        const Bounds b = r->bounds();
        const bool visible = r->shadowCastingMode != ShadowCastingMode::ShadowsOnly && Intersects(frustum, b);
        // Kept even when not visible: whether it casts is known once the shadow map has been
        // placed.
        candidates.push_back({r, b, visible});
        // Receivers alone size the map, as a surface that takes no shadow needs no texels. The
        // distance runs to the box, not its centre, so large ground planes count.
        if (visible && r->receiveShadows && b.SqrDistance(v.cameraPosition) < quality.shadowDistance * quality.shadowDistance) {
            if (anySeen) seen.Encapsulate(b);
            else seen = b;
            anySeen = true;
        }
    }
    if (light) v.light = MakeLightView(*light, camera, quality, shadows, anySeen ? &seen : nullptr);
    const Frustum shadowFrustum = FrustumOf(v.light.shadowViewProj);

    for (const Candidate& c : candidates) {
        Renderer* r = c.renderer;
        const Bounds& b = c.bounds;
        const bool visible = c.visible;
        // The shadows flag is tested first, so the shadow frustum has no say when no map is drawn.
        const bool casts = v.light.shadows && r->shadowCastingMode != ShadowCastingMode::Off && Intersects(shadowFrustum, b);
        if (!visible && !casts) continue;
        const Renderer::DrawData d = r->GetDrawData(v.cameraPosition);
        if (!d.mesh || d.mesh->vertexCount() == 0) continue;
        // Comes after the mesh check, so a renderer with nothing to draw does not count as
        // visible.
        if (visible) r->MarkVisible(frame);
        const auto& mats = r->sharedMaterials();
        // Sub-meshes and material slots pair up by index; three sub-meshes with two materials draw
        // two.
        const int subMeshes = std::min(d.mesh->subMeshCount(), static_cast<int>(mats.size()));
        // The camera looks down -z in view space, so the sign change makes depth grow with
        // distance.
        const float depth = -(v.view.MultiplyPoint3x4(b.center)).z;
        for (int s = 0; s < subMeshes; ++s) {
            const Material* m = mats[static_cast<size_t>(s)].get();
            if (!m || d.mesh->GetTriangles(s).empty()) continue;
            DrawItem item;
            item.mesh = d.mesh;
            item.subMesh = s;
            item.material = m;
            item.mainTexture = d.mainTexture;
            item.model = d.localToWorld;
            item.castShadows = casts && !m->transparent();
            item.twoSidedShadows = r->shadowCastingMode == ShadowCastingMode::TwoSided;
            item.receiveShadows = r->receiveShadows;
            item.viewDepth = depth;
            item.sortingOrder = r->sortingOrder;
            if (item.castShadows) v.shadowCasters.push_back(item);
            // An item can be in both the caster list and a colour list; one that merely casts
            // skips this step.
            if (visible) (m->transparent() ? v.transparent : v.opaque).push_back(item);
        }
    }
    // Near to far within a queue, so that hidden surfaces can fail the depth test before they are
    // shaded.
    std::stable_sort(v.opaque.begin(), v.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        return a.viewDepth < b.viewDepth;
    });
    // Blending needs what lies behind to be drawn first, so depth runs far to near, but after
    // queue and sortingOrder. Order 0 at depths 5 and 9 and order 1 at depth 20 draw as 9, 5, 20.
    std::stable_sort(v.transparent.begin(), v.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.viewDepth > b.viewDepth;
    });
    if (draw) device_->DrawView(v);
}

void RenderModule::OnRender() {
    const auto start = std::chrono::steady_clock::now();
    device_->stats = {};
    device_->textureMipLimit = quality.textureMipLimit;
    if (drawFrames) device_->BeginFrame(Screen::width(), Screen::height(), quality.renderScale);
    for (Camera* c : Camera::allCameras()) WalkCamera(*c, drawFrames);
    if (drawFrames) device_->EndScenePass();
    ++framesRendered_;
    // Copied before the canvas is drawn at the end of the frame, so that drawing is not in these
    // counts.
    lastStats_ = device_->stats;
    lastSubmitMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderModule::FlushCanvas() {
    if (canvas_.empty()) return;
    device_->DrawCanvas(canvas_);
    // Without this, the flush at the end of the frame would draw the same content again.
    canvas_.Clear();
}

void RenderModule::OnEndOfFrame() {
    if (drawFrames) FlushCanvas();
    canvas_.EndFrame();
}

} // namespace engine
