#pragma once
// Offscreen GL for render tests: one hidden window per test binary, a fresh World and GL device
// per test. Tests skip, with the reason, where no GL context can be had.

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

// A hidden window of the given size for a whole test binary (kept until the process ends); null,
// with the reason in `error`, where no GL context can be had.
inline GLWindow* CreateOffscreenWindow(int width, int height, std::string& error) {
    GLWindowDef def;
    def.width = width;
    def.height = height;
    def.visible = false;
    def.resizable = false;
    def.vsync = false;
    return GLWindow::Create(def, error).release();
}

class GLTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    static void SetUpTestSuite() {
        if (window_ || !error_.empty()) return;
        window_ = CreateOffscreenWindow(kSize, kSize, error_);
    }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL context: " << error_;
        world_ = std::make_unique<World>();
        std::string error;
        auto device = CreateGLDevice(error);
        if (!device) GTEST_SKIP() << "no usable GL device: " << error;
        RenderModule::Current().SetDevice(std::move(device));
        Screen::SetSize(kSize, kSize);
        QualitySettings::SetQualityLevel(2);
        QualitySettings::SetAntiAliasing(0);
    }

    void TearDown() override { world_.reset(); }

    // A camera at `position` looking at `target`, clearing to `clear`.
    static Camera* MakeCamera(const Vector3& position, const Vector3& target, const Color& clear = Color::black) {
        Object* o = Object::Create("Camera");
        o->SetTag("MainCamera");
        o->transform()->SetPosition(position);
        o->transform()->LookAt(target);
        Camera* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = clear;
        return c;
    }

    void Frame() { world_->Step(1.0f / 60.0f); }

    static std::vector<Color32> Screen() {
        int w = 0, h = 0;
        return ScreenCapture::ReadScreen(w, h);
    }
    static Color32 ScreenAt(int x, int y) { return Screen()[static_cast<size_t>(y) * kSize + x]; }
    static int Brightness(Color32 c) { return c.r + c.g + c.b; }

    static inline GLWindow* window_ = nullptr;
    static inline std::string error_;
    std::unique_ptr<World> world_;
};

} // namespace engine::testing
