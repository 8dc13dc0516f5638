// The eyedropper and its magnifier in the game's real rooms: the albedo pick through the room's
// own colliders, the screen-read fallback and its once-per-frame rule, the magnifier's view and
// when it shows.

#include "VorliskPaint.h"
#include "VorliskPaintEyedropAccess.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Maps/MapLoader.h"
#include "Assets/Maps/RoomTextures.h"
#include "Assets/Scenes/Scenes.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>

using namespace engine;
using Access = VorliskPaintEyedropAccess;

namespace {

constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;
constexpr float kTol = 1e-5f;

void ExpectColour(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, kTol) << what;
    EXPECT_NEAR(got.g, want.g, kTol) << what;
    EXPECT_NEAR(got.b, want.b, kTol) << what;
    EXPECT_EQ(got.a, 1.0f) << what;
}

// A colour the screen holds exactly: bytes over 255.
Color Bytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// The screen read's answer for a uniform screen of `c`, at the default brightness 0.85.
Color Lifted(const Color& c) {
    const float k = Mathf::Clamp(0.85f / std::max({c.r, c.g, c.b}), 1.0f, 6.0f);
    return {Mathf::Clamp01(c.r * k), Mathf::Clamp01(c.g * k), Mathf::Clamp01(c.b * k), 1.0f};
}

// The living room, a fixed camera and the body painter, started.
class EyedropRoom : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(kScreenW, kScreenH);
        room = maps::LoadRoom("Room");
        ASSERT_NE(room.root, nullptr);
        Object* camObj = Object::Create("Main Camera");
        camObj->SetTag("MainCamera");
        cam = camObj->AddComponent<Camera>();
        cam->fieldOfView = 50.0f;
        cam->clearFlags = CameraClearFlags::SolidColor;
        paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
        h.Step();
    }

    // The camera `back` units off `point` along `normal`, looking at it; the point's screen spot.
    Vector2 LookAt(const Vector3& point, const Vector3& normal, float back) {
        cam->transform()->SetPosition(point + normal.normalized() * back);
        cam->transform()->LookAt(point);
        const Vector3 sp = cam->WorldToScreenPoint(point);
        return {sp.x, sp.y};
    }

    const maps::ObjectDef& Def(const std::string& name) const {
        for (const maps::ObjectDef& o : room.def.objects)
            if (o.name == name) return o;
        ADD_FAILURE() << name << " is not in the map";
        return room.def.objects.front();
    }
    const maps::MaterialDef& MaterialOf(const maps::PartDef& part) const {
        return room.def.materials[static_cast<size_t>(part.material)];
    }

    testkit::Harness h;
    maps::LoadedRoom room;
    Camera* cam = nullptr;
    VorliskPaint* paint = nullptr;
};

} // namespace

TEST(EyedropFormulas, NormalizeAlbedoLiftsOutOfShadowWithinLimits) {
    testkit::Harness h;
    auto* paint = Object::Create("P")->AddComponent<VorliskPaint>();
    struct Case {
        Color in, out;
    };
    const Case cases[] = {
        {{0.5f, 0.25f, 0.0f, 0.3f}, {0.85f, 0.425f, 0.0f, 1.0f}}, // k = 1.7
        {{0.1f, 0.05f, 0.0f, 1.0f}, {0.6f, 0.3f, 0.0f, 1.0f}},    // k = 8.5, limited to 6
        {{0.9f, 0.2f, 0.1f, 1.0f}, {0.9f, 0.2f, 0.1f, 1.0f}},     // never darkened
        {{0.003f, 0.0f, 0.0f, 1.0f}, {0.003f, 0.0f, 0.0f, 1.0f}}, // below 0.004: left as it is
        {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{0.2f, 0.8f, 0.1f, 1.0f}, {0.2125f, 0.85f, 0.10625f, 1.0f}},
    };
    for (const Case& c : cases)
        ExpectColour(Access::NormalizeAlbedo(*paint, c.in), c.out,
                     std::to_string(c.in.r) + "," + std::to_string(c.in.g) + "," + std::to_string(c.in.b));
    paint->eyedropIgnoreShadow = false;
    ExpectColour(Access::NormalizeAlbedo(*paint, {0.1f, 0.05f, 0.0f, 0.2f}), {0.1f, 0.05f, 0.0f, 1.0f}, "lift off");
    paint->eyedropIgnoreShadow = true;
    paint->eyedropBrightness = 0.4f;
    ExpectColour(Access::NormalizeAlbedo(*paint, {0.1f, 0.05f, 0.0f, 1.0f}), {0.4f, 0.2f, 0.0f, 1.0f},
                 "brightness 0.4");
}

TEST(EyedropFormulas, TexelWrapsIntoTheTextureAndTruncates) {
    struct Case {
        float u;
        int size, texel;
    };
    const Case cases[] = {
        {1.0f, 512, 0},      {-0.25f, 512, 384}, {0.0f, 512, 0},     {0.9999f, 512, 511},
        {0.5f, 128, 64},     {2.75f, 128, 96},   {-1.0f, 128, 0},    {0.0078f, 128, 0},
        {0.0079f, 128, 1},   {0.3f, 1, 0},       {-3.999f, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VorliskPaint::AlbedoTexelOf(c.u, c.size), c.texel) << c.u << " over " << c.size;
}

TEST(EyedropFormulas, ReadBlockStaysOnScreenAtEveryEdge) {
    struct Case {
        float p;
        int size, start;
    };
    const Case cases[] = {
        {0.0f, 1280, 0},      {1.0f, 1280, 0},      {2.0f, 1280, 0},       {3.0f, 1280, 1},
        {2.5f, 1280, 0},      {3.5f, 1280, 2},      {640.0f, 1280, 638},   {1277.0f, 1280, 1275},
        {1279.0f, 1280, 1275}, {1500.0f, 1280, 1275}, {-40.0f, 1280, 0},    {2.0f, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VorliskPaint::ReadBlockStart(c.p, c.size), c.start) << c.p << " of " << c.size;
}

TEST(EyedropFormulas, MagnifierNarrowsTheTangentByTheZoom) {
    const float fov = VorliskPaint::LoupeFieldOfView(50.0f, 5.0f);
    EXPECT_NEAR(std::tan(fov * 0.5f * Mathf::Deg2Rad), std::tan(25.0f * Mathf::Deg2Rad) / 5.0f, 1e-6f);
    EXPECT_NEAR(fov, 10.6562f, 1e-3f);
    // Zooms below 1 never widen the view.
    EXPECT_NEAR(VorliskPaint::LoupeFieldOfView(50.0f, 0.5f), 50.0f, 1e-4f);
    EXPECT_NEAR(VorliskPaint::LoupeFieldOfView(50.0f, 1.0f), 50.0f, 1e-4f);
}

// Every wall, floor and piece of furniture of every room carries a mesh collider on its own
// renderer's object, so the albedo pick reaches all of them.
TEST(EyedropRooms, WallsFloorsAndFurnitureHaveMeshCollidersOfTheirOwn) {
    testkit::Harness h;
    for (const char* name : maps::kRoomMaps) {
        maps::LoadedRoom r = maps::LoadRoom(name);
        ASSERT_NE(r.root, nullptr) << name;
        int checked = 0;
        for (const maps::ObjectDef& def : r.def.objects) {
            if (def.kind != maps::Kind::Wall && def.kind != maps::Kind::Floor && def.kind != maps::Kind::Furniture)
                continue;
            Object* o = r.root->transform()->Find(def.name)->object();
            const Collider* col = o->GetComponent<Collider>();
            ASSERT_NE(col, nullptr) << name << "/" << def.name;
            EXPECT_NE(dynamic_cast<const MeshCollider*>(col), nullptr) << name << "/" << def.name;
            EXPECT_NE(o->GetComponent<MeshRenderer>(), nullptr) << name << "/" << def.name;
            ++checked;
        }
        EXPECT_GT(checked, 20) << name;
        Object::Destroy(r.root);
    }
}

TEST_F(EyedropRoom, EveryRoomRendererAlreadyHasACollider) {
    h.ClearLog();
    Access::EnsureRoomColliders(*paint);
    EXPECT_TRUE(h.LogContains("[VorliskPaint] Added 0 environment colliders for the albedo eyedropper."));
    paint->environmentRootName = "Room9";
    Access::EnsureRoomColliders(*paint);
    EXPECT_TRUE(h.LogContains("[VorliskPaint] Environment 'Room9' not found; albedo eyedropper limited."));
}

TEST_F(EyedropRoom, RendererWithoutColliderGetsOneAtStart) {
    Object* wall = room.root->transform()->Find("Room_WallNorth")->object();
    Object::Destroy(wall->GetComponent<Collider>());
    h.Step();
    ASSERT_EQ(wall->GetComponent<Collider>(), nullptr);
    h.ClearLog();
    Access::EnsureRoomColliders(*paint);
    EXPECT_TRUE(h.LogContains("[VorliskPaint] Added 1 environment colliders for the albedo eyedropper."));
    EXPECT_NE(wall->GetComponent<MeshCollider>(), nullptr);
}

// Touches on the north wall's inner face and on the piano's keys read tint × texel, the texel
// found from the map: the point's coordinates on its part's face in world units over the
// material's tile, in the pattern texture the material is drawn with.
TEST_F(EyedropRoom, KnownWallAndFurnitureGiveTintTimesTexel) {
    // North wall: one box part around its pivot; its inner face looks along −z.
    const maps::ObjectDef& wall = Def("Room_WallNorth");
    const Vector3 onWall(10.06f, 28.06f, wall.position.z - wall.parts[0].size.z * 0.5f);
    // A face's coordinates run from its corner: u along the face as seen from outside (against x
    // on a face looking along −z), v up.
    const Vector3 wallHalf = wall.parts[0].size * 0.5f;
    const Vector2 wallFace(wallHalf.x - (onWall.x - wall.position.x), wallHalf.y + (onWall.y - wall.position.y));

    // Piano: the keys are its third part, in a material of their own (not its first); their top
    // face looks up.
    const maps::ObjectDef& piano = Def("Piano");
    const maps::PartDef& keys = piano.parts[2];
    ASSERT_NE(keys.material, piano.parts[0].material);
    const Vector2 keysLocal(4.31f, 0.33f); // part space x, z on the top face
    const Vector3 onKeys = piano.position + keys.position + Vector3(keysLocal.x, keys.size.y * 0.5f, keysLocal.y);
    const Vector2 keysFace(keysLocal.x + keys.size.x * 0.5f, keysLocal.y + keys.size.z * 0.5f);

    struct Case {
        const char* name;
        Vector3 point, normal;
        Vector2 face; // face coordinates from the map's geometry, world units
        const maps::MaterialDef* material;
    };
    const Case cases[] = {
        {"Room_WallNorth", onWall, Vector3::back, wallFace, &MaterialOf(wall.parts[0])},
        {"Piano", onKeys, Vector3(0.0f, 1.0f, 0.4f), keysFace, &MaterialOf(keys)},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Texture2D> tex = maps::MakePatternTexture(*c.material);
        const Vector2 uv = c.face / c.material->tile;
        const Color texel = tex->GetPixel(VorliskPaint::AlbedoTexelOf(uv.x, tex->width()),
                                          VorliskPaint::AlbedoTexelOf(uv.y, tex->height()));
        const Vector2 touch = LookAt(c.point, c.normal, 12.0f);
        RaycastHit hit;
        const Ray ray = cam->ScreenPointToRay(Vector3(touch.x, touch.y, 0.0f));
        ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, hit, 100.0f)) << c.name;
        ASSERT_EQ(hit.collider->object()->name(), c.name);

        Color picked;
        ASSERT_TRUE(Access::TryRaycastAlbedo(*paint, touch, picked)) << c.name;
        ExpectColour(picked, texel, c.name); // the rooms' materials are untinted

        // The whole pick: the brush takes it at once, no screen read is asked for.
        Access::EyedropAt(*paint, touch);
        ExpectColour(Access::Brush(*paint), texel, std::string(c.name) + " brush");
        EXPECT_FALSE(Access::ReadPending(*paint)) << c.name;
    }

    // A tint, tiling and offset on the wall's material: tint × the texel at uv × tiling + offset,
    // wrapped into the texture.
    auto* renderer = room.root->transform()->Find("Room_WallNorth")->object()->GetComponent<MeshRenderer>();
    const std::shared_ptr<Material>& m = renderer->sharedMaterial();
    const Color tint(0.5f, 0.8f, 1.3f, 1.0f);
    m->SetColor("_BaseColor", tint);
    m->SetVector("_BaseMap_ST", Vector4(2.0f, 3.0f, 0.25f, -0.5f));
    const std::shared_ptr<Texture2D> tex = maps::MakePatternTexture(MaterialOf(wall.parts[0]));
    const Vector2 uv = wallFace / MaterialOf(wall.parts[0]).tile;
    const Color texel = tex->GetPixel(VorliskPaint::AlbedoTexelOf(uv.x * 2.0f + 0.25f, tex->width()),
                                      VorliskPaint::AlbedoTexelOf(uv.y * 3.0f - 0.5f, tex->height()));
    Color picked;
    ASSERT_TRUE(Access::TryRaycastAlbedo(*paint, LookAt(onWall, Vector3::back, 12.0f), picked));
    ExpectColour(picked, Color(0.5f * texel.r, 0.8f * texel.g, Mathf::Clamp01(1.3f * texel.b), 1.0f), "tinted wall");

    // Without a texture the tint itself, unclamped.
    m->SetTexture("_BaseMap", nullptr);
    ASSERT_TRUE(Access::TryRaycastAlbedo(*paint, LookAt(onWall, Vector3::back, 12.0f), picked));
    EXPECT_EQ(picked, Color(0.5f, 0.8f, 1.3f, 1.0f));
}

// A character's capsule in front of the wall sends the pick to the screen read, though the
// wall's mesh lies behind it.
TEST_F(EyedropRoom, CapsuleHitGoesToTheScreenRead) {
    Object* player = CharacterFactory::CreatePlayer();
    player->transform()->SetPosition({0.0f, 7.0f, 30.0f});
    h.Step();
    const Vector2 touch = LookAt({0.0f, 8.0f, 30.0f}, Vector3::back, 20.0f);
    RaycastHit hit;
    const Ray ray = cam->ScreenPointToRay(Vector3(touch.x, touch.y, 0.0f));
    ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, hit, 100.0f));
    ASSERT_EQ(hit.collider->object(), player);

    cam->backgroundColor = Bytes(102, 51, 17);
    Access::SetBrush(*paint, Color(0.0f, 1.0f, 0.0f, 1.0f));
    Color picked;
    EXPECT_FALSE(Access::TryRaycastAlbedo(*paint, touch, picked));
    EXPECT_EQ(picked, Color::white);
    Access::EyedropAt(*paint, touch);
    EXPECT_TRUE(Access::ReadPending(*paint));
    EXPECT_EQ(Access::Brush(*paint), Color(0.0f, 1.0f, 0.0f, 1.0f)); // until the frame's end
    h.Step();
    EXPECT_FALSE(Access::ReadPending(*paint));
    // The headless screen is the camera's clear colour, lifted out of shadow (k = 2.125).
    ExpectColour(Access::Brush(*paint), Lifted(Bytes(102, 51, 17)), "screen read");
    EXPECT_NEAR(Access::Brush(*paint).r, 0.85f, kTol);

    // With the albedo pick switched off a wall goes to the screen read too.
    paint->eyedropTrueAlbedo = false;
    Access::EyedropAt(*paint, LookAt({10.0f, 28.0f, 45.0f}, Vector3::back, 12.0f));
    EXPECT_TRUE(Access::ReadPending(*paint));
}

TEST_F(EyedropRoom, OneScreenReadPerFrameAtTheLatestPosition) {
    cam->backgroundColor = Bytes(77, 153, 230);
    Access::RequestRead(*paint, {100.0f, 100.0f});
    Access::RequestRead(*paint, {1279.0f, 0.0f});
    Access::RequestRead(*paint, {640.0f, 360.0f});
    EXPECT_TRUE(Access::ReadPending(*paint));
    EXPECT_EQ(Access::ReadPos(*paint), Vector2(640.0f, 360.0f));
    h.Step();
    EXPECT_FALSE(Access::ReadPending(*paint));
    ExpectColour(Access::Brush(*paint), Bytes(77, 153, 230), "first frame"); // bright enough: kept

    // Nothing more is read in later frames: the brush keeps what it is given.
    Access::SetBrush(*paint, Color(1.0f, 0.0f, 0.0f, 1.0f));
    cam->backgroundColor = Bytes(40, 40, 40);
    h.Step(2);
    EXPECT_EQ(Access::Brush(*paint), Color(1.0f, 0.0f, 0.0f, 1.0f));

    // A new frame takes a new read.
    Access::RequestRead(*paint, {0.0f, 719.0f});
    h.Step();
    ExpectColour(Access::Brush(*paint), Lifted(Bytes(40, 40, 40)), "second read");

    // A read cut off by disabling the painter does not block the next one.
    Access::RequestRead(*paint, {10.0f, 10.0f});
    paint->SetEnabled(false);
    paint->SetEnabled(true);
    EXPECT_FALSE(Access::ReadPending(*paint));
    cam->backgroundColor = Bytes(100, 0, 0);
    Access::RequestRead(*paint, {10.0f, 10.0f});
    h.Step();
    ExpectColour(Access::Brush(*paint), Lifted(Bytes(100, 0, 0)), "after a cut-off read");
}

TEST_F(EyedropRoom, MagnifierIsBuiltHiddenWithItsCrossAndZoomLabel) {
    Object* loupe = Access::Loupe(*paint);
    ASSERT_NE(loupe, nullptr);
    EXPECT_EQ(loupe->name(), "EyedropLoupe");
    EXPECT_FALSE(loupe->activeSelf());
    EXPECT_EQ(loupe->transform()->parent()->object()->name(), "VorliskPaintCanvas");
    auto* rt = RectTransform::Of(loupe);
    EXPECT_EQ(rt->anchorMin(), Vector2(1.0f, 0.5f));
    EXPECT_EQ(rt->pivot(), Vector2(1.0f, 0.5f));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-210.0f, 120.0f));
    EXPECT_EQ(rt->sizeDelta(), Vector2(240.0f, 240.0f));

    Transform* rim = loupe->transform()->Find("Rim");
    Transform* mask = loupe->transform()->Find("Rim/Mask");
    Transform* mag = loupe->transform()->Find("Rim/Mask/Mag");
    ASSERT_TRUE(rim && mask && mag);
    EXPECT_FALSE(rim->object()->GetComponent<Image>()->raycastTarget);
    EXPECT_TRUE(mask->object()->GetComponent<Image>()->raycastTarget);
    EXPECT_FALSE(mask->object()->GetComponent<Mask>()->showMaskGraphic);
    EXPECT_FALSE(mag->object()->GetComponent<RawImage>()->raycastTarget);
    for (const char* bar : {"CrossH", "CrossV", "ZoomPill"}) {
        Transform* t = loupe->transform()->Find(bar);
        ASSERT_NE(t, nullptr) << bar;
        EXPECT_FALSE(t->object()->GetComponent<Image>()->raycastTarget) << bar;
        EXPECT_EQ(t->object()->GetComponent<Image>()->sprite, nullptr) << bar;
    }
    EXPECT_EQ(RectTransform::Of(loupe->transform()->Find("CrossH")->object())->sizeDelta(), Vector2(46.0f, 3.0f));
    EXPECT_EQ(RectTransform::Of(loupe->transform()->Find("CrossV")->object())->sizeDelta(), Vector2(3.0f, 46.0f));
    Transform* zoom = loupe->transform()->Find("ZoomPill/ZoomTxt");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->object()->GetComponent<Text>()->text, "ZOOM x5");
    EXPECT_EQ(zoom->object()->GetComponent<Text>()->fontSize, 26);
    // No magnifier camera until the first eyedropper touch.
    EXPECT_EQ(Access::LoupeCamera(*paint), nullptr);
}

TEST_F(EyedropRoom, MagnifierLooksAtTheTouchedSpotThroughAFifthOfTheTangent) {
    const Vector3 spot(10.06f, 28.06f, 45.0f);
    const Vector2 touch = LookAt(spot, Vector3::back + Vector3(0.4f, -0.2f, 0.0f), 14.0f);
    Access::EyedropAt(*paint, touch);
    Camera* loupeCam = Access::LoupeCamera(*paint);
    ASSERT_NE(loupeCam, nullptr);
    EXPECT_EQ(loupeCam->object()->name(), "EyedropLoupeCam");
    EXPECT_FALSE(loupeCam->enabled());
    EXPECT_EQ(loupeCam->targetTexture, Access::LoupeTexture(*paint));
    EXPECT_EQ(loupeCam->targetTexture->width(), 256);
    EXPECT_EQ(loupeCam->targetTexture->depth(), 16);
    EXPECT_FLOAT_EQ(loupeCam->aspect(), 1.0f);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_NEAR(loupeCam->fieldOfView, VorliskPaint::LoupeFieldOfView(50.0f, 5.0f), 1e-5f);
    EXPECT_LT((loupeCam->transform()->position() - cam->transform()->position()).magnitude(), 1e-4f);
    const Vector3 toSpot = (spot - cam->transform()->position()).normalized();
    EXPECT_GT(Vector3::Dot(loupeCam->transform()->forward(), toSpot), 0.99999f);
    EXPECT_NE(Access::Loupe(*paint)->GetComponentInChildren<RawImage>()->texture, nullptr);
    ASSERT_TRUE(Access::Loupe(*paint)->activeSelf());

    // Hidden on closing painting, shown again by the next touch.
    paint->CloseDrawing();
    EXPECT_FALSE(Access::Loupe(*paint)->activeSelf());
    Access::EyedropAt(*paint, touch);
    EXPECT_TRUE(Access::Loupe(*paint)->activeSelf());
    Access::HideLoupe(*paint);
    EXPECT_FALSE(Access::Loupe(*paint)->activeSelf());

    // Looking past every surface, the aim is 30 units along the ray.
    cam->transform()->SetPosition({0.0f, 20.0f, 0.0f});
    cam->transform()->LookAt({0.0f, 80.0f, 0.0f}); // up through the ceiling's underside, which faces down
    Access::EyedropAt(*paint, {640.0f, 360.0f});
    EXPECT_GT(Vector3::Dot(loupeCam->transform()->forward(), cam->transform()->forward()), 0.99999f);

    // A zoom below 1 keeps the main view.
    paint->loupeZoom = 0.25f;
    Access::EyedropAt(*paint, touch);
    EXPECT_NEAR(loupeCam->fieldOfView, 50.0f, 1e-4f);
}

TEST_F(EyedropRoom, ATouchWithTheEyedropperPicksAndEveryWayOutHidesTheMagnifier) {
    const Vector2 touch = LookAt({10.06f, 28.06f, 45.0f}, Vector3::back + Vector3(0.4f, -0.2f, 0.0f), 14.0f);
    Color albedo;
    ASSERT_TRUE(Access::TryRaycastAlbedo(*paint, touch, albedo));
    struct Way {
        const char* label;
        std::function<void(VorliskPaint&, PointerEventData&)> out;
    };
    const Way ways[] = {
        {"the finger lifts (one pick per press)", [](VorliskPaint& p, PointerEventData& e) { Access::Release(p, e); }},
        {"the finger leaves the scene image", [](VorliskPaint& p, PointerEventData& e) { Access::Leave(p, e); }},
        {"the tool goes back to the brush", [](VorliskPaint& p, PointerEventData&) { p.ToggleEyedrop(); }},
        {"painting closes", [](VorliskPaint& p, PointerEventData&) { p.CloseDrawing(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.label);
        paint->OpenDrawing();
        Access::SetBrush(*paint, Color::white);
        paint->ToggleEyedrop();
        ASSERT_EQ(Access::Tool(*paint), VorliskPaint::Mode::Eyedrop);
        PointerEventData e;
        e.position = touch;
        Access::Touch(*paint, e);
        EXPECT_EQ(Access::Brush(*paint), albedo);
        ASSERT_TRUE(Access::Loupe(*paint)->activeSelf());
        way.out(*paint, e);
        EXPECT_FALSE(Access::Loupe(*paint)->activeSelf());
        paint->CloseDrawing();
    }
}

TEST_F(EyedropRoom, NoMagnifierWhenSwitchedOffOrWithoutACamera) {
    const Vector2 touch = LookAt({10.06f, 28.06f, 45.0f}, Vector3::back, 12.0f);
    paint->loupeEnabled = false;
    Access::EyedropAt(*paint, touch);
    EXPECT_EQ(Access::LoupeCamera(*paint), nullptr);
    EXPECT_FALSE(Access::Loupe(*paint)->activeSelf());
    EXPECT_NE(Access::Brush(*paint), Color::white); // the pick itself still works

    paint->loupeEnabled = true;
    Object::Destroy(cam->object());
    h.Step();
    ASSERT_EQ(Camera::main(), nullptr);
    Access::EyedropAt(*paint, touch);
    EXPECT_EQ(Access::LoupeCamera(*paint), nullptr);
    EXPECT_FALSE(Access::Loupe(*paint)->activeSelf());
    EXPECT_TRUE(Access::ReadPending(*paint)); // no camera: no albedo, the screen read instead
}

TEST_F(EyedropRoom, DestroyingThePainterReleasesTheMagnifier) {
    Access::EyedropAt(*paint, LookAt({10.06f, 28.06f, 45.0f}, Vector3::back, 12.0f));
    ASSERT_NE(Object::Find("EyedropLoupeCam"), nullptr);
    const std::shared_ptr<RenderTexture> rt = Access::LoupeTexture(*paint);
    ASSERT_TRUE(rt);
    Object::Destroy(paint->object());
    h.Step();
    EXPECT_EQ(Object::Find("EyedropLoupeCam"), nullptr);
    EXPECT_FALSE(rt->IsCreated());
}

// The game scene's magnifier wears the rim drawn for it: a disc, opaque to its edge so that it
// masks the view round, whose outer band is bevelled (lit at the top left, shaded at the bottom
// right).
TEST(EyedropScene, MagnifierRimIsTheBevelledLoupeCircle) {
    testkit::Harness h;
    scenes::RegisterAll();
    ASSERT_TRUE(SceneManager::LoadSceneNow("SampleScene"));
    h.Step(2);
    Object* rim = Object::FindIncludingInactive("EyedropLoupe");
    ASSERT_NE(rim, nullptr);
    const std::shared_ptr<Sprite> sprite = rim->transform()->Find("Rim")->object()->GetComponent<Image>()->sprite;
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite, Resources::Load<Sprite>("LoupeCircle"));
    EXPECT_EQ(rim->transform()->Find("Rim/Mask")->object()->GetComponent<Image>()->sprite, sprite);
    const Texture2D& tex = *sprite->texture();
    const int n = tex.width();
    EXPECT_EQ(tex.GetPixel(n / 2, n / 2).a, 1.0f);
    EXPECT_EQ(tex.GetPixel(0, 0).a, 0.0f);
    EXPECT_EQ(tex.GetPixel(n - 2, n / 2).a, 1.0f); // opaque out to the rim's edge
    // Across the band on the middle row: its outer half faces the light on the left and away
    // from it on the right, its inner half the other way round, with a dark line inside.
    auto r = [&](int x) { return tex.GetPixel(x, n / 2).r; };
    EXPECT_GT(r(2), r(n - 1 - 2) + 0.1f);
    EXPECT_LT(r(7), r(n - 1 - 7) - 0.1f);
    EXPECT_LT(r(9), 0.3f);
    EXPECT_LT(r(n - 1 - 9), 0.3f);
    EXPECT_EQ(r(n / 2), 1.0f);
}
