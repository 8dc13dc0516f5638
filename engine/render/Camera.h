#pragma once
// Camera: draws the scene into the screen or into its target texture. Enabled cameras draw
// every frame in depth order (lower first); a disabled camera draws only through Render().
//
// Spaces: the world is left-handed (x right, y up, z forward) and the camera looks along its
// transform's +z. Screen points are pixels with the origin at the bottom left; a screen
// point's z is the distance along the view axis (negative behind the camera). Viewport
// points are the same in 0..1.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderTexture.h"

#include <memory>
#include <vector>

namespace engine {

// Skybox clears to the sky gradient of RenderSettings.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    Camera() = default;
    Camera(const Camera& other) = default;

    // Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    // Half the view height in world units, when orthographic.
    float orthographicSize = 5.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    // Draw order among cameras: lower first.
    float depth = 0.0f;
    // Layers drawn: bit n for layer n.
    unsigned cullingMask = ~0u;
    // Normalised viewport rectangle of the target.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Null: the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    bool allowMSAA = true;
    bool renderShadows = true;

    // Width over height: the target's unless set.
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0.0f; }

    // Size of the viewport in pixels of the target (the screen's pixels for the screen).
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;

    // View matrix: world to GL eye space (x right, y up, looking down -z).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // z is the distance along the view axis.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Draws now into targetTexture (or the screen), complete when it returns; works on
    // disabled cameras.
    void Render();
    // Every setting of `other` except the enabled flag; the transform too.
    void CopyFrom(const Camera& other);

    // First enabled camera tagged "MainCamera" on an active object, or null.
    static Camera* main();
    // Enabled cameras on active objects, in depth order.
    static std::vector<Camera*> allCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int targetWidth() const;
    int targetHeight() const;

    float aspect_ = 0.0f; // 0: from the target
    // The view matrix at one version of this camera's transform; a copy (another transform,
    // whose versions count on their own) starts empty.
    struct ViewCache {
        Matrix4x4 matrix;
        uint64_t version = 0; // 0: empty
        ViewCache() = default;
        ViewCache(const ViewCache&) {}
        ViewCache& operator=(const ViewCache&) {
            version = 0;
            return *this;
        }
    };
    mutable ViewCache view_;
};

// Extra per-camera settings of the render pipeline, copied by game code between cameras.
class CameraPipelineData final : public Component {
public:
    enum class RenderType { Base, Overlay };
    enum class Antialiasing { None, Fast, Subpixel };
    RenderType renderType = RenderType::Base;
    bool renderPostProcessing = false;
    unsigned volumeLayerMask = 1u;
    Handle<Transform> volumeTrigger;
    Antialiasing antialiasing = Antialiasing::None;
    int antialiasingQuality = 1;
    bool renderShadows = true;
};

} // namespace engine
