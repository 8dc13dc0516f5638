// The body paint and the bots' colour sampling through the GL device, offscreen at 1280 × 720:
// the sampler reads a room texture on GL as it does on the null device, and the player stamped
// in three colours is written to <build>/paint/player_stamps.png for looking at.

#include "SurfaceColorSampler.h"
#include "VorliskPaint.h"
#include "tests/game/paint/VorliskPaintAccess.h"
#include "tests/render/GameGLFixture.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Characters/HumanoidRig.h"
#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Device.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

using PaintGL = engine::testing::GameGLTest;

// Every distinct textured material of the room with a coordinate for each of its renderers.
std::vector<std::shared_ptr<const Material>> TexturedMaterials(Object* room) {
    std::vector<std::shared_ptr<const Material>> out;
    std::set<const Material*> seen;
    // Renderers may share a material, so the set lets each pointer through once. The tests
    // short-circuit in order: a null slot or a material without a base map is dropped before it
    // reaches the set.
    for (MeshRenderer* r : room->GetComponentsInChildren<MeshRenderer>(false))
        for (const std::shared_ptr<Material>& m : r->sharedMaterials())
            if (m && m->GetTexture("_BaseMap") && seen.insert(m.get()).second) out.push_back(m);
    return out;
}

} // namespace

TEST_F(PaintGL, RoomTexturesSampleAlikeOnGLAndOnTheNullDevice) {
    maps::LoadedRoom room = maps::LoadRoom("Room");
    ASSERT_NE(room.root, nullptr);
    const std::vector<std::shared_ptr<const Material>> materials = TexturedMaterials(room.root);
    ASSERT_GE(materials.size(), 3u);
    // The last pair lies outside 0 to 1, so both devices must also agree on coordinates beyond the
    // texture's edge.
    const Vector2 uvs[] = {{0.1f, 0.2f}, {0.5f, 0.5f}, {0.97f, 0.03f}, {1.3f, -0.6f}};

    // One sampler per coordinate: each keeps the first answer per material.
    auto sampleAll = [&] {
        // Results are grouped by coordinate, then by material, so an index names the same pair in
        // both runs. With 3 materials, index 4 is the second coordinate on the second material.
        std::vector<Color> out;
        for (const Vector2& uv : uvs) {
            SurfaceColorSampler s;
            for (const auto& m : materials) out.push_back(s.SampleTexAtUV(m, uv));
        }
        return out;
    };
    // The null device has to be sampled first: UseGL moves the fixture's GL device into place, and
    // nothing here switches back.
    const std::vector<Color> onNull = sampleAll();
    UseGL();
    const std::vector<Color> onGL = sampleAll();
    ASSERT_EQ(onNull.size(), onGL.size());
    // Counts samples that differ from the first. Without it, a sampler that answered one fallback
    // colour for everything would agree with itself on both devices and pass.
    int differentFromFirst = 0;
    for (size_t i = 0; i < onGL.size(); ++i) {
        EXPECT_NEAR(onGL[i].r, onNull[i].r, 1e-6f) << i;
        EXPECT_NEAR(onGL[i].g, onNull[i].g, 1e-6f) << i;
        EXPECT_NEAR(onGL[i].b, onNull[i].b, 1e-6f) << i;
        EXPECT_EQ(onGL[i].a, onNull[i].a) << i;
        differentFromFirst += !(onGL[i] == onGL[0]);
    }
    EXPECT_GT(differentFromFirst, 0) << "the room's textures should not all read alike";
}

TEST_F(PaintGL, PlayerStampedInThreeColours) {
    // Until this call the null device draws, so it has to come before the frames whose pixels are
    // read back.
    UseGL();
    RenderSettings::SetAmbientLight(Color(0.55f, 0.56f, 0.62f));
    Object* sun = Object::Create("Directional Light");
    sun->transform()->SetRotation(Quaternion::Euler(40.0f, 160.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.0f, 0.96f, 0.9f);
    light->intensity = 1.05f;
    Object* camObj = Object::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0.0f, 8.0f, 24.0f});
    camObj->transform()->LookAt({0.0f, 7.2f, 0.0f});
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 40.0f;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.93f, 0.9f, 0.84f);

    Object* player = CharacterFactory::CreatePlayer();
    player->transform()->SetPosition({0.0f, 7.0f, 0.0f});
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    h.Step(3);

    // Three spots in front of the chest, the belly and the left thigh, found as the paint ray
    // finds them: from the camera through the screen point to the baked body.
    auto bone = [&](const char* name) { return player->transform()->FindDeep(name)->position(); };
    struct Spot {
        Vector3 world;
        Color colour;
    };
    // The order matters: spots are red, blue and green, and the strongest-channel table near the
    // end is matched to them by index. The third point is the midpoint between two leg bones,
    // while the others are offset from a single bone.
    const Spot spots[] = {
        {bone("mixamorig:Spine2") + Vector3(0.9f, 0.3f, 0.0f), Color(0.9f, 0.12f, 0.1f, 1.0f)},
        {bone("mixamorig:Spine") + Vector3(-0.8f, -0.6f, 0.0f), Color(0.1f, 0.3f, 0.95f, 1.0f)},
        {(bone("mixamorig:LeftUpLeg") + bone("mixamorig:LeftLeg")) * 0.5f, Color(0.15f, 0.8f, 0.2f, 1.0f)},
    };
    VorliskPaintAccess::SetBrushRadius(*paint, 34);
    // The collider is set up before it is fetched, and after the frames above have run. Exactly
    // one is expected, since the hits below are compared with the first entry alone.
    VorliskPaintAccess::BeginPaintCollider(*paint);
    const std::vector<MeshCollider*> cols = VorliskPaintAccess::PaintColliders(*paint);
    ASSERT_EQ(cols.size(), 1u);
    std::vector<Vector3> screenPoints;
    for (const Spot& s : spots) {
        // Projecting the point and casting back through the same screen position gives a ray that
        // passes through the spot, and the saved position tells later which pixel to check.
        const Vector3 sp = cam->WorldToScreenPoint(s.world);
        const Ray ray = cam->ScreenPointToRay(sp);
        bool stamped = false;
        // Takes all hits instead of the nearest, so another collider in front of the painted body
        // cannot block the stamp. Hits on anything but the paint collider are skipped, because
        // their texture coordinates would not belong to the painted mesh.
        for (const RaycastHit& hit : Physics::RaycastAll(ray.origin, ray.direction, 200.0f)) {
            if (hit.collider != cols[0]) continue;
            std::printf("stamp at uv (%.4f, %.4f), screen (%.0f, %.0f)\n", hit.textureCoord.x, hit.textureCoord.y,
                        sp.x, sp.y);
            VorliskPaintAccess::Stamp(*paint, hit.textureCoord, s.colour);
            stamped = true;
        }
        EXPECT_TRUE(stamped);
        screenPoints.push_back(sp);
    }
    // Drawing is closed before the last step, so the frame that is captured and checked shows the
    // body with the painting ended.
    paint->CloseDrawing();
    h.Step();

    const auto dir = std::filesystem::path(HS_BUILD_DIR) / "paint";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot((dir / "player_stamps.png").string()));
    int w = 0, hgt = 0;
    const std::vector<Color32> px = ScreenCapture::ReadScreen(w, hgt);
    // Each spot shows its own colour as the strongest channel, lit or in shade.
    const int strongest[] = {0, 2, 1};
    // Relies on the camera and player staying put since the points were projected. The fractions
    // are cut off to get a pixel, and the row is multiplied by the width that ReadScreen returned.
    for (size_t i = 0; i < screenPoints.size(); ++i) {
        const Color32 c = px[static_cast<size_t>(screenPoints[i].y) * w + static_cast<int>(screenPoints[i].x)];
        const int ch[3] = {c.r, c.g, c.b};
        // Compares channels within one pixel instead of with the stamped colour, since light and
        // shade change the brightness. For the blue spot, blue must exceed both red and green by
        // more than 40 of 255.
        for (int k = 0; k < 3; ++k) {
            if (k == strongest[i]) continue;
            EXPECT_GT(ch[strongest[i]], ch[k] + 40) << "spot " << i;
        }
    }
}
