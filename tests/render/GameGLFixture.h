#pragma once
// Offscreen GL at the game's 1280 × 720 for render tests of the game's own code: one hidden
// window per test binary, a test harness (World, log) per test, and a GL device that a test
// puts in place with UseGL (until then the null device draws). Skips, with the reason, where no
// GL context can be had.

#include "tests/render/GLFixture.h"

#include "engine/render/Device.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::testing {

class GameGLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    static void SetUpTestSuite() {
        if (window_ || !error_.empty()) return;
        window_ = CreateOffscreenWindow(kWidth, kHeight, error_);
    }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL context: " << error_;
        std::string error;
        gl_ = CreateGLDevice(error);
        if (!gl_) GTEST_SKIP() << "no usable GL device: " << error;
        Screen::SetSize(kWidth, kHeight);
        QualitySettings::SetQualityLevel(2);
    }

    void UseGL() { RenderModule::Current().SetDevice(std::move(gl_)); }

    static inline GLWindow* window_ = nullptr;
    static inline std::string error_;
    testkit::Harness h;
    std::unique_ptr<Device> gl_;
};

} // namespace engine::testing
