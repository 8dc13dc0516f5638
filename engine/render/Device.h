#pragma once
// Device: the graphics back end under RenderModule. RenderModule walks the scene, culls and
// sorts; the device draws what it is handed. Two devices: the null device (no GPU: render
// targets keep CPU colour, the screen reads as the clear colour) and the GL device (GL 3.3
// core or GLES 3.0, see GLDevice.h).

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Canvas2D;
class Material;
class Mesh;
class RenderTexture;
class Texture;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    const Texture* mainTexture = nullptr; // replaces the material's, when set
    Matrix4x4 model;
    bool castShadows = false;
    bool twoSidedShadows = false;
    bool shadowsOnly = false;
    bool receiveShadows = true;
    float viewDepth = 0.0f; // distance along the view axis, for sorting
    int sortingOrder = 0;
};

struct LightView {
    bool present = false;
    Vector3 direction{0.0f, -1.0f, 0.0f}; // travel direction of the light, unit
    Color color = Color::white;           // colour × intensity
    bool shadows = false;
    bool softShadows = true;
    float shadowStrength = 1.0f;
    float shadowBias = 1.0f;
    float shadowNormalBias = 1.0f;
    int shadowResolution = 2048;
    Matrix4x4 shadowViewProj;     // world to shadow clip space
    float shadowTexelWorld = 0.0f; // world size of one shadow-map texel
    float shadowDepthRange = 1.0f; // world depth covered by the map
    float shadowDistance = 150.0f;  // from the camera; shadows fade out toward it
};

struct View {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 cameraPosition;
    // Null: the screen.
    RenderTexture* target = nullptr;
    // Viewport in target pixels (the screen's full-size pixels for the screen).
    RectInt viewport;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor;
    Color skyColor, horizonColor;
    Color ambient;
    LightView light;
    int msaaSamples = 1;
    std::vector<DrawItem> opaque;      // near to far
    std::vector<DrawItem> transparent; // far to near
    std::vector<DrawItem> shadowCasters;
};

struct DeviceStats {
    int drawCalls = 0;
    int shadowDrawCalls = 0;
    int triangles = 0;
    int uploads = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual bool isNull() const = 0;
    virtual std::string description() const = 0;

    // Start of a frame's drawing: screen size in pixels and the 3D pass's render scale.
    virtual void BeginFrame(int screenWidth, int screenHeight, float renderScale) = 0;
    virtual void DrawView(const View& view) = 0;
    // The screen's 3D image is put on the screen; 2D drawing and screen reads follow.
    virtual void EndScenePass() = 0;
    virtual void DrawCanvas(const Canvas2D& canvas) = 0;

    // Makes the device copy of a render target now.
    virtual void CreateTarget(RenderTexture& target) = 0;
    virtual void Blit(const Texture& source, RenderTexture* target) = 0;
    // Rows from the bottom; `out` holds width × height pixels. Null source: the screen.
    virtual void ReadPixels(RenderTexture* source, const RectInt& rect, Color32* out) = 0;
    // Puts the finished screen into the window's drawable of that size (GL only).
    virtual void Present(int /*drawableWidth*/, int /*drawableHeight*/) {}

    DeviceStats stats;
    // Mip levels skipped on textures with mip chains (quality setting).
    int textureMipLimit = 0;
};

std::unique_ptr<Device> CreateNullDevice();

} // namespace engine
