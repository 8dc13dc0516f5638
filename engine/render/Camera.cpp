/*
 * Converts points between world, viewport and screen space and registers enabled cameras with the
 * render module. World points go through the cached view matrix, then the projection, then the
 * pixel rectangle; the reverse path rebuilds the eye-space point from the depth kept in z and
 * applies the inverse view. The projection is computed afresh on each call because its inputs are
 * public fields that can change at any time. The near plane and field of view limits must stay the
 * same in both directions, or round trips drift.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f) * w, y0 = std::clamp(rect.y, 0.0f, 1.0f) * h;
    const float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f) * w, y1 = std::clamp(rect.yMax(), 0.0f, 1.0f) * h;
    // At least one pixel each way, so aspect() and ScreenToViewportPoint never divide by zero. A
    // rect of (0.5, 0, 0.5, 1) on an 800 × 600 target gives x 400 to 800, and an aspect of 400 /
    // 600.
    return Rect::MinMaxRect(x0, y0, std::max(x1, x0 + 1.0f), std::max(y1, y0 + 1.0f));
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    const Rect r = pixelRect();
    return r.width / r.height;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Name tags project through this many times a frame; the inverse is redone only when the
    // camera's pose moves.
    const uint64_t version = transform()->version();
    if (version != view_.version) {
        // Scale is not part of a view; z is negated to turn the left-handed world into GL's eye space.
        const Matrix4x4 cameraToWorld = Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one);
        view_.matrix = Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * cameraToWorld.inverse();
        view_.version = version;
    }
    return view_.matrix;
}

Matrix4x4 Camera::projectionMatrix() const {
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near when the two fields are equal or swapped.
    const float farZ = std::max(farClipPlane, nearZ + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearZ, farZ);
    }
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), nearZ, farZ);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 eye = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * eye;
    // In perspective, w is the depth along the view axis and reaches 0 in the camera's own plane.
    // Negative values are kept, so a point behind the camera comes out mirrored; callers must
    // check the sign of z.
    const float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // With a 90 degree view and aspect 1, eye point (1, 0, -2) has clip x 1 and w 2, giving
    // viewport x (0.5 + 1) / 2 = 0.75 and z 2.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Undoes WorldToViewportPoint: x 0.75 gives nx 0.5, and at depth 2 with t = 1 the eye x is 1
    // again.
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f, d = viewport.z;
    Vector3 eye;
    if (orthographic) {
        eye = {nx * orthographicSize * aspect(), ny * orthographicSize, -d};
    } else {
        const float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        eye = {nx * d * t * aspect(), ny * d * t, -d};
    }
    // This inverse is not cached, so each call pays for it.
    return worldToCameraMatrix().inverse().MultiplyPoint3x4(eye);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The same floor as in projectionMatrix(), so the ray starts on the plane actually drawn from.
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    const Vector3 a = ViewportToWorldPoint({viewport.x, viewport.y, nearZ});
    // Two points one unit of depth apart on the same line of sight give the direction, which
    // covers both the spreading rays of perspective and the parallel ones of an orthographic view.
    const Vector3 b = ViewportToWorldPoint({viewport.x, viewport.y, nearZ + 1.0f});
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Render() { RenderModule::Current().RenderCamera(*this); }

void Camera::CopyFrom(const Camera& other) {
    if (&other == this) return;
    fieldOfView = other.fieldOfView;
    nearClipPlane = other.nearClipPlane;
    farClipPlane = other.farClipPlane;
    orthographic = other.orthographic;
    orthographicSize = other.orthographicSize;
    clearFlags = other.clearFlags;
    backgroundColor = other.backgroundColor;
    depth = other.depth;
    cullingMask = other.cullingMask;
    rect = other.rect;
    // The texture is shared, not duplicated: both cameras then draw into the same target.
    targetTexture = other.targetTexture;
    allowMSAA = other.allowMSAA;
    renderShadows = other.renderShadows;
    aspect_ = other.aspect_;
    // World position and rotation only; this camera keeps its own scale, which the view matrix
    // ignores anyway.
    transform()->SetPositionAndRotation(other.transform()->position(), other.transform()->rotation());
    object()->SetLayer(other.object()->layer());
}

Camera* Camera::main() {
    // Scene order, not registration order, and seen while a scene is still being built.
    for (Camera* c : Object::FindObjectsOfType<Camera>())
        if (c->enabled() && c->object()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = RenderModule::Current().cameras();
    // Sorts a copy, leaving the module's list alone; cameras of equal depth keep their order in
    // that list.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::OnEnable() { RenderModule::Current().Add(this); }
void Camera::OnDisable() { RenderModule::Current().Remove(this); }

} // namespace engine
