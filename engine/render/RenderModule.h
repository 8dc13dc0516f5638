#pragma once
// RenderModule: the render slot of the World. Keeps the enabled cameras, renderers and lights,
// and every frame draws the enabled cameras in depth order, then the 2D canvas.
// Made with World::Current()->GetModule<RenderModule>(); it starts on the null device and the
// app's GL driver hands it a GL device.

#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Device.h"
#include "engine/render/QualitySettings.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;

class RenderModule final : public EngineModule {
public:
    // Modules that draw after the 3D pass (the interface) use a larger slot order.
    static constexpr int kSlotOrder = 0;

    RenderModule();
    ~RenderModule() override;

    static RenderModule& Current();

    int slotOrder() const override { return kSlotOrder; }
    void OnRender() override;
    void OnEndOfFrame() override;

    // Null: back to the null device.
    void SetDevice(std::unique_ptr<Device> device);
    Device& device() { return *device_; }
    Canvas2D& canvas() { return canvas_; }
    // Draws what the canvas holds now (before screen reads).
    void FlushCanvas();

    // Draws one camera now (Camera::Render and the frame loop).
    void RenderCamera(Camera& camera);
    // False: the frame loop walks the cameras as usual (visibility, trails, skinning) but sends
    // nothing to the device, so the screen keeps the last frame drawn. A headless run sets it
    // for the frames nothing reads; Camera::Render always draws.
    bool drawFrames = true;
    // Frames in which OnRender ran.
    int framesRendered() const { return framesRendered_; }
    // CPU time (ms) of the last OnRender's scene walk and submission, and its device counts.
    double lastSubmitMs() const { return lastSubmitMs_; }
    const DeviceStats& lastStats() const { return lastStats_; }

    // Registries, kept by the components' enable hooks.
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Light* l);
    void Remove(Light* l);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }

    // Settings of this World (QualitySettings, RenderSettings).
    QualityLevel quality;
    int qualityLevel = 2;
    Color ambientLight{0.36f, 0.38f, 0.44f, 1.0f};
    Color skyColor{0.42f, 0.62f, 0.86f, 1.0f};
    Color horizonColor{0.80f, 0.87f, 0.94f, 1.0f};

private:
    Light* MainLight() const;
    // Collects what `camera` sees; sends it to the device when `draw`.
    void WalkCamera(Camera& camera, bool draw);

    std::unique_ptr<Device> device_;
    Canvas2D canvas_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    int framesRendered_ = 0;
    double lastSubmitMs_ = 0.0;
    DeviceStats lastStats_;
};

} // namespace engine
