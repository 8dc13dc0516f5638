// The eyedropper on the GL device, offscreen at 1280 × 720, in the living room under the game's
// sun: a lit and a shadowed spot of one wall pick one albedo, and the screen read takes the
// lifted mean of the 5 × 5 rendered pixels under the touch. The frame is written to
// <build>/eyedrop/wall_lit_and_shadowed.png for looking at.

#include "VorliskPaint.h"
#include "tests/game/eyedrop/VorliskPaintEyedropAccess.h"
#include "tests/render/GameGLFixture.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Device.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using Access = VorliskPaintEyedropAccess;

namespace {

class EyedropGL : public engine::testing::GameGLTest {
protected:
    void SetUp() override {
        GameGLTest::SetUp();
        if (!IsSkipped()) UseGL();
    }
};

// Mean of the 5 × 5 block the screen read takes around `p`, lifted out of shadow as the painter
// lifts it at the default brightness.
Color LiftedBlockMean(const std::vector<Color32>& px, int w, int hgt, Vector2 p) {
    const int x0 = VorliskPaint::ReadBlockStart(p.x, w), y0 = VorliskPaint::ReadBlockStart(p.y, hgt);
    float sum[3] = {0, 0, 0};
    for (int y = y0; y < y0 + 5; ++y)
        for (int x = x0; x < x0 + 5; ++x) {
            const Color32 c = px[static_cast<size_t>(y) * w + x];
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    Color mean(sum[0] / (25.0f * 255.0f), sum[1] / (25.0f * 255.0f), sum[2] / (25.0f * 255.0f), 1.0f);
    const float k = Mathf::Clamp(0.85f / std::max({mean.r, mean.g, mean.b}), 1.0f, 6.0f);
    return {Mathf::Clamp01(mean.r * k), Mathf::Clamp01(mean.g * k), Mathf::Clamp01(mean.b * k), 1.0f};
}

float Brightness(const std::vector<Color32>& px, int w, Vector2 p) {
    const Color32 c = px[static_cast<size_t>(p.y) * w + static_cast<int>(p.x)];
    return static_cast<float>(c.r + c.g + c.b);
}

void ExpectNear(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
}

} // namespace

TEST_F(EyedropGL, LitAndShadowedSpotsOfOneWallPickOneAlbedo) {
    maps::LoadedRoom room = maps::LoadRoom("Room");
    ASSERT_NE(room.root, nullptr);
    // The game's sun and ambient light.
    RenderSettings::SetAmbientLight(Color(0.55f, 0.56f, 0.62f, 1.0f));
    Object* sun = Object::Create("Directional Light");
    sun->transform()->SetRotation(Quaternion::Euler(52.0f, -35.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.0f, 0.96f, 0.9f, 1.0f);
    light->intensity = 1.05f;
    light->shadowStrength = 0.55f;

    // Two spots of the north wall's inner face one texture repeat (16 units) apart: one texel.
    const Vector3 lit(14.97f, 26.04f, 45.0f);
    const Vector3 shaded = lit + Vector3(16.0f, 0.0f, 0.0f);
    // A slab without a collider between the sun and the second spot.
    Object* caster = Primitives::CreateVisual(PrimitiveType::Cube);
    caster->SetName("ShadowSlab");
    caster->transform()->SetPosition(shaded - sun->transform()->forward() * 7.0f);
    caster->transform()->SetLocalScale({5.0f, 5.0f, 0.6f});

    Object* camObj = Object::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({23.0f, 24.0f, 12.0f});
    camObj->transform()->LookAt((lit + shaded) * 0.5f);
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 50.0f;
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    h.Step(2);

    auto screen = [&](const Vector3& p) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        return Vector2(std::round(s.x), std::round(s.y));
    };
    const Vector2 litPx = screen(lit), shadedPx = screen(shaded);
    for (const Vector2& p : {litPx, shadedPx}) {
        const Ray ray = cam->ScreenPointToRay(Vector3(p.x, p.y, 0.0f));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, hit, 200.0f));
        ASSERT_EQ(hit.collider->object()->name(), "Room_WallNorth");
    }

    int w = 0, hgt = 0;
    std::vector<Color32> px = ScreenCapture::ReadScreen(w, hgt);
    ASSERT_EQ(w, GameGLTest::kWidth);
    const auto dir = std::filesystem::path(HS_BUILD_DIR) / "eyedrop";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot((dir / "wall_lit_and_shadowed.png").string()));
    // The set-up holds: the second spot lies in the slab's shadow.
    ASSERT_LT(Brightness(px, w, shadedPx), 0.85f * Brightness(px, w, litPx));

    Color fromLit, fromShaded;
    ASSERT_TRUE(Access::TryRaycastAlbedo(*paint, litPx, fromLit));
    ASSERT_TRUE(Access::TryRaycastAlbedo(*paint, shadedPx, fromShaded));
    EXPECT_EQ(fromLit, fromShaded);
    // The texture's own byte, the same whether read from its pixels or from a GL copy of it.
    Object* wall = room.root->transform()->Find("Room_WallNorth")->object();
    Material& wallMat = *wall->GetComponent<MeshRenderer>()->sharedMaterial();
    auto gpuOnly = std::make_shared<Texture2D>(*std::static_pointer_cast<Texture2D>(wallMat.GetTexture("_BaseMap")));
    gpuOnly->Apply(false, true);
    ASSERT_FALSE(gpuOnly->isReadable());
    const std::shared_ptr<Texture> kept = wallMat.GetTexture("_BaseMap");
    wallMat.SetTexture("_BaseMap", gpuOnly);
    Color fromCopy;
    ASSERT_TRUE(Access::TryRaycastAlbedo(*paint, shadedPx, fromCopy));
    EXPECT_EQ(fromCopy, fromLit);
    wallMat.SetTexture("_BaseMap", kept);

    // The screen read: the lifted mean of the rendered block, the latest touch of the frame.
    paint->eyedropTrueAlbedo = false;
    paint->loupeEnabled = false;
    Access::EyedropAt(*paint, litPx);
    Access::EyedropAt(*paint, shadedPx);
    h.Step();
    ASSERT_FALSE(Access::ReadPending(*paint));
    px = ScreenCapture::ReadScreen(w, hgt);
    const Color shadedRead = LiftedBlockMean(px, w, hgt, shadedPx);
    ExpectNear(Access::Brush(*paint), shadedRead, "shadowed spot");
    Access::EyedropAt(*paint, litPx);
    h.Step();
    px = ScreenCapture::ReadScreen(w, hgt);
    const Color litRead = LiftedBlockMean(px, w, hgt, litPx);
    ExpectNear(Access::Brush(*paint), litRead, "lit spot");
    // Touches at the screen's corners read the 5 × 5 block that lies fully on screen.
    for (const Vector2& corner : {Vector2(1.0f, 718.0f), Vector2(1279.0f, 0.0f)}) {
        Access::EyedropAt(*paint, corner);
        h.Step();
        px = ScreenCapture::ReadScreen(w, hgt);
        ExpectNear(Access::Brush(*paint), LiftedBlockMean(px, w, hgt, corner), "corner");
    }
    EXPECT_FALSE(h.LogContains("ReadPixels"));
    // The lift brings the shadowed read near the lit one, yet only the albedo matches exactly.
    std::printf("albedo (%.3f %.3f %.3f), screen lit (%.3f %.3f %.3f), shadowed (%.3f %.3f %.3f)\n", fromLit.r,
                fromLit.g, fromLit.b, litRead.r, litRead.g, litRead.b,
                shadedRead.r, shadedRead.g, shadedRead.b);
}
