// Each room drawn through the GL device offscreen at 1280 × 720, from its home view and from
// its high corner, with a sun and ambient light like the game scene's. The pictures are written
// to <build>/rooms/<Room>_<view>.png for looking at; the test checks that they show a lit,
// colourful room rather than one flat colour.

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace {

using engine::Color;
using engine::Color32;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The window is shared by the whole suite, while the harness, device and camera belong to a single
// test. Without a usable GL context or device the tests are skipped, not failed.
class RoomPicture : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        // Does nothing once a window exists or an earlier attempt has left an error.
        if (window_ || !error_.empty()) return;
        engine::GLWindowDef def;
        def.width = kWidth;
        def.height = kHeight;
        def.visible = false;
        def.resizable = false;
        def.vsync = false;
        // Ownership is released on purpose of the static pointer: the window is never destroyed
        // here and lasts until the process ends.
        window_ = engine::GLWindow::Create(def, error_).release();
    }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL context: " << error_;
        std::string error;
        auto device = engine::CreateGLDevice(error);
        if (!device) GTEST_SKIP() << "no usable GL device: " << error;
        engine::RenderModule::Current().SetDevice(std::move(device));
        engine::Screen::SetSize(kWidth, kHeight);
        engine::QualitySettings::SetQualityLevel(2);
    }

    // Draws one frame from `pose` and writes it; returns the pixels.
    std::vector<Color32> Shoot(const maps::PoseDef& pose, const std::string& file) {
        // Scene must have run first, since it is what sets the camera pointer.
        camera->transform()->SetPosition(pose.position);
        camera->transform()->SetRotation(engine::Quaternion::Euler(pose.euler));
        // The step draws the frame with the new pose, so it has to come before both the screenshot
        // and the read of the pixels.
        h.Step();
        const auto dir = std::filesystem::path(HS_BUILD_DIR) / "rooms";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(engine::ScreenCapture::CaptureScreenshot((dir / file).string()));
        int w = 0, hgt = 0;
        return engine::ScreenCapture::ReadScreen(w, hgt);
    }

    void Scene() {
        engine::RenderSettings::SetAmbientLight(Color(0.52f, 0.52f, 0.58f));
        engine::Object* sun = engine::Object::Create("Directional Light");
        sun->transform()->SetRotation(engine::Quaternion::Euler(55.0f, -35.0f, 0.0f));
        auto* light = sun->AddComponent<engine::Light>();
        light->color = Color(1.0f, 0.96f, 0.88f);
        light->intensity = 0.9f;
        light->shadowStrength = 0.45f;
        engine::Object* cam = engine::Object::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 60.0f;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        // In bytes this colour is 191, 224, 255, the exact value the test counts as sky; change
        // both together.
        camera->backgroundColor = Color(0.75f, 0.88f, 1.0f);
    }

    engine::testkit::Harness h;
    engine::Camera* camera = nullptr;
    static inline engine::GLWindow* window_ = nullptr;
    static inline std::string error_;
};

TEST_P(RoomPicture, HomeAndCornerViewsShowAColourfulRoom) {
    Scene();
    const maps::LoadedRoom room = maps::LoadRoom(GetParam());
    ASSERT_NE(room.root, nullptr);
    for (const auto& [pose, view] : {std::pair{room.def.homeView, "home"}, std::pair{room.def.cornerView, "corner"}}) {
        const auto pixels = Shoot(pose, std::string(GetParam()) + "_" + view + ".png");
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);
        std::set<std::tuple<int, int, int>> colours;
        size_t sky = 0;
        // Looks at every seventh pixel, about 131,700 of the 921,600.
        for (size_t i = 0; i < pixels.size(); i += 7) {
            const Color32 p = pixels[i];
            // Dividing by 32 leaves eight levels per channel, so slight shading differences do not
            // count as new colours.
            colours.insert({p.r / 32, p.g / 32, p.b / 32});
            sky += p.r == 191 && p.g == 224 && p.b == 255;
        }
        EXPECT_GE(colours.size(), 40u) << view << ": too few colours for a furnished room";
        // Allows fewer than 2633 sky samples, about 2 % of those taken.
        EXPECT_LT(sky, pixels.size() / 7 / 50) << view << ": the background shows through the room";
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, RoomPicture, ::testing::ValuesIn(maps::kRoomMaps),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
