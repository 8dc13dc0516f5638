/*
 * Renders small scenes offscreen and checks a few pixels of the result, covering clearing,
 * lighting, shadows, texturing, render targets, skinning, masked 2D drawing and material settings.
 * A typical test builds its objects in the fixture's World, calls Frame, and reads pixels with
 * ScreenAt, often where WorldToScreenPoint puts a known world point. Pixel rows count from the
 * bottom. Flat colours are compared within a small tolerance, lit ones by a brightness margin. The
 * OpenGL ES test brings its own World and context, and has to make the shared window current again
 * for the tests after it.
 */
#include "GLFixture.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine::testing {

namespace {

Light* MakeSun(const Vector3& eulerDegrees, LightShadows shadows = LightShadows::Hard) {
    Object* o = Object::Create("Sun");
    o->transform()->SetEulerAngles(eulerDegrees);
    Light* l = o->AddComponent<Light>();
    l->shadows = shadows;
    return l;
}

Object* MakeBox(const Vector3& position, const Vector3& scale, const Color& color) {
    Object* o = Primitives::CreateVisual(PrimitiveType::Cube);
    o->transform()->SetPosition(position);
    o->transform()->SetLocalScale(scale);
    // Colours the material the renderer already holds; going through material() would give the
    // renderer its own instance.
    o->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(color);
    return o;
}

// Alpha is ignored. The channels widen to int before the subtraction, so a difference below zero
// does not wrap: 253 against 255 gives -2 and still passes at the default tolerance.
bool Near(Color32 a, Color32 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace

TEST_F(GLTest, ClearColourFillsTheScreen) {
    MakeCamera({0, 0, -5}, Vector3::zero, Color(1.0f, 0.0f, 0.0f, 1.0f));
    Frame();
    EXPECT_TRUE(Near(ScreenAt(0, 0), {255, 0, 0, 255}));
    // The opposite corner is checked too, so a clear that covered only part of the screen would
    // show.
    EXPECT_TRUE(Near(ScreenAt(kSize - 1, kSize - 1), {255, 0, 0, 255}));
}

TEST_F(GLTest, LitCubeFaceTowardTheLightIsBrighter) {
    // Camera above and in front, seeing the top face and the front face; the sun shines down.
    MakeCamera({0, 2.5f, -2.5f}, Vector3::zero);
    // At a pitch of 80 degrees the light falls almost straight down and slightly away from the
    // camera. The cosine with the normal is about 0.98 on the top face and 0.17 on the front,
    // which is what the brightness margin rests on.
    MakeSun({80, 0, 0}, LightShadows::None);
    MakeBox(Vector3::zero, Vector3::one, Color::white);
    Frame();
    const Camera* cam = Camera::main();
    // The unit cube reaches from -0.5 to 0.5, so this point lies on the top face and the next one
    // on the front face.
    const Vector3 top = cam->WorldToScreenPoint({0, 0.5f, 0.2f});
    const Vector3 front = cam->WorldToScreenPoint({0, -0.2f, -0.5f});
    const Color32 topPx = ScreenAt(static_cast<int>(top.x), static_cast<int>(top.y));
    const Color32 frontPx = ScreenAt(static_cast<int>(front.x), static_cast<int>(front.y));
    EXPECT_GT(Brightness(topPx), Brightness(frontPx) + 60);
    EXPECT_GT(Brightness(frontPx), 0) << "ambient light reaches the side face";
}

TEST_F(GLTest, ShadowIsDarkerThanLitGround) {
    MakeCamera({0, 6, -6}, Vector3::zero);
    MakeSun({90, 0, 0}, LightShadows::Hard); // straight down
    // Half the thickness is 0.05, so the slab's top lies at exactly y = 0, the height of both
    // probe points.
    Object* ground = MakeBox({0, -0.05f, 0}, {20, 0.1f, 20}, Color::white);
    (void)ground;
    MakeBox({0, 1.5f, 0}, {1, 1, 1}, Color::white);
    Frame();
    const Camera* cam = Camera::main();
    // The box covers -0.5 to 0.5 in x and z, so its shadow holds z = -0.3. The camera still sees
    // the spot: the line of sight is at z = -1.25 by the time it reaches the box's underside at y
    // = 1, well in front of the box.
    const Vector3 under = cam->WorldToScreenPoint({0, 0, -0.3f}); // under the box, in its shadow
    const Vector3 open = cam->WorldToScreenPoint({2.5f, 0, -1.0f});
    const Color32 shadowPx = ScreenAt(static_cast<int>(under.x), static_cast<int>(under.y));
    const Color32 litPx = ScreenAt(static_cast<int>(open.x), static_cast<int>(open.y));
    EXPECT_GT(Brightness(litPx), Brightness(shadowPx) + 120);
}

TEST_F(GLTest, TextureTexelAtKnownUv) {
    // 2 x 2 texture, point filtered: bottom-left red, bottom-right green, top-left blue, top-right white.
    auto tex = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
    // Point filtering keeps the four colours unblended, so each quarter of the quad shows one
    // texel.
    tex->filterMode = FilterMode::Point;
    tex->SetPixel(0, 0, Color::red);
    tex->SetPixel(1, 0, Color::green);
    tex->SetPixel(0, 1, Color::blue);
    tex->SetPixel(1, 1, Color::white);
    tex->Apply();
    Camera* cam = MakeCamera({0, 0, -1}, Vector3::zero);
    cam->orthographic = true;
    // The size is half the view's height, so the view is one unit high and, on a square screen,
    // one unit wide. The unit quad fills it exactly.
    cam->orthographicSize = 0.5f;
    Object* quad = Primitives::CreateVisual(PrimitiveType::Quad);
    auto mat = Material::CreateUnlit(Color::white);
    mat->SetMainTexture(tex);
    quad->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
    Frame();
    // A quarter of 64 is 16, the middle of the lower-left texel's 32 pixels; three quarters is 48,
    // the middle of the other half.
    const int q = kSize / 4;
    EXPECT_TRUE(Near(ScreenAt(q, q), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(ScreenAt(3 * q, q), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(ScreenAt(q, 3 * q), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(ScreenAt(3 * q, 3 * q), {255, 255, 255, 255}));
}

TEST_F(GLTest, RenderToTextureThenReadPixels) {
    Camera* cam = MakeCamera({0, 0, -5}, Vector3::zero, Color(0, 0, 1, 1));
    // With the camera disabled, the explicit Render call below is what fills the texture.
    cam->SetEnabled(false);
    auto rt = std::make_shared<RenderTexture>(16, 16, 16);
    cam->targetTexture = rt;
    // The unlit material replaces the one MakeBox coloured, so the green does not depend on any
    // light.
    MakeBox(Vector3::zero, {3, 3, 3}, Color::green)->GetComponent<MeshRenderer>()->SetSharedMaterial(
        Material::CreateUnlit(Color::green));
    cam->Render();
    // ReadPixels reads from the active render texture, so it is set before the read and cleared
    // afterwards.
    RenderTexture::SetActive(rt);
    Texture2D read(16, 16, TextureFormat::RGBA32, false);
    read.ReadPixels(Rect(0, 0, 16, 16), 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(Near(Color32(read.GetPixel(8, 8)), {0, 255, 0, 255})) << "the box fills the middle";
    EXPECT_TRUE(Near(Color32(read.GetPixel(0, 0)), {0, 0, 255, 255})) << "clear colour at the corner";
}

TEST_F(GLTest, ReadPixelsRowZeroIsTheBottom) {
    auto src = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    for (int x = 0; x < 4; ++x) {
        // Only the bottom row is red, so a read that counted rows from the top would return blue.
        src->SetPixel(x, 0, Color::red);
        for (int y = 1; y < 4; ++y) src->SetPixel(x, y, Color::blue);
    }
    src->filterMode = FilterMode::Point;
    src->Apply();
    auto rt = RenderTexture::GetTemporary(4, 4);
    Graphics::Blit(src, rt);
    Texture2D row(4, 1, TextureFormat::RGBA32, false);
    // No SetActive call comes before this read: it relies on Blit leaving its target active.
    row.ReadPixels(Rect(0, 0, 4, 1), 0, 0);
    // Cleared before the release, so a texture handed back to the pool is not left as the active
    // target.
    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseTemporary(rt);
    EXPECT_EQ(Color32(row.GetPixel(2, 0)), Color32(255, 0, 0, 255));
}

TEST_F(GLTest, InstanceMaterialDoesNotLeakToTheSharedOne) {
    Camera* cam = MakeCamera({0, 0, -5}, Vector3::zero);
    cam->orthographic = true;
    // The view is 4 units over 64 pixels, 16 to a unit, so the boxes at x = -1 and 1 are centred
    // on pixel columns 16 and 48.
    cam->orthographicSize = 2.0f;
    auto shared = Material::CreateUnlit(Color::red);
    Object* left = MakeBox({-1, 0, 0}, Vector3::one, Color::red);
    Object* right = MakeBox({1, 0, 0}, Vector3::one, Color::red);
    left->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    right->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    // Asking for material() gives this renderer its own copy. The left box and the shared material
    // must both stay red.
    right->GetComponent<MeshRenderer>()->material()->SetColor(Color::green);
    Frame();
    EXPECT_TRUE(Near(ScreenAt(kSize / 4, kSize / 2), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(ScreenAt(3 * kSize / 4, kSize / 2), {0, 255, 0, 255}));
    EXPECT_EQ(shared->color(), Color::red);
}

TEST_F(GLTest, SkinnedVertexFollowsItsBone) {
    // A unit quad whose top two vertices hang on bone 1; moving the bone right moves them.
    Camera* cam = MakeCamera({0, 0, -5}, Vector3::zero);
    cam->orthographic = true;
    cam->orthographicSize = 2.0f;
    Object* root = Object::Create("Body");
    Object* b0 = Object::Create("Bone0", root->transform());
    Object* b1 = Object::Create("Bone1", root->transform());
    auto mesh = std::make_shared<Mesh>("Flag");
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    // Both triangles run clockwise as seen from the camera on the negative z side, so the quad's
    // front faces it.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    BoneWeight w0, w1;
    w1.boneIndex = {1, 0, 0, 0};
    // One entry per vertex, in vertex order: the first two are the bottom corners on bone 0, the
    // last two the top corners on bone 1.
    mesh->SetBoneWeights({w0, w0, w1, w1});
    // The bones start at the origin, so identity bind poses leave the mesh where it was modelled,
    // and a bone's shift moves its vertices by the same amount.
    mesh->SetBindPoses({Matrix4x4::identity, Matrix4x4::identity});
    auto* smr = root->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(mesh);
    smr->SetBones({b0->transform(), b1->transform()});
    smr->SetSharedMaterial(Material::CreateUnlit(Color::white));
    Frame();
    // At first the quad ends at x = 0.5 and the probe sees background. Once the top corners move
    // right by 1, the slanted quad spans x = 0.4 to 1.4 at y = 0.4, which takes in x = 1.2.
    const Vector3 probe = cam->WorldToScreenPoint({1.2f, 0.4f, 0});
    EXPECT_EQ(Brightness(ScreenAt(static_cast<int>(probe.x), static_cast<int>(probe.y))), 0);
    b1->transform()->SetLocalPosition({1.0f, 0, 0});
    Frame();
    EXPECT_GT(Brightness(ScreenAt(static_cast<int>(probe.x), static_cast<int>(probe.y))), 600);
}

TEST_F(GLTest, CanvasDrawsOverTheSceneInsideItsMask) {
    MakeCamera({0, 0, -5}, Vector3::zero, Color::black);
    Canvas2D& canvas = Canvas2D::Current();
    // Mask: the left half of the screen; then a white quad over everything.
    const float h = static_cast<float>(kSize);
    // The screen is square, so h serves as both width and height; the mask ends at column 32.
    const Vertex2D mask[4] = {{{0, 0}, {0, 0}}, {{h / 2, 0}, {1, 0}}, {{h / 2, h}, {1, 1}}, {{0, h}, {0, 1}}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    canvas.PushMask(mask, idx);
    canvas.DrawQuad(Rect(0, 0, h, h), Color32(255, 255, 255, 255));
    // The pop is given the same quad as the push, so the two calls must be kept in step.
    canvas.PopMask(mask, idx);
    canvas.DrawQuad(Rect(0, 0, 4, 4), Color32(255, 0, 0, 255));
    Frame();
    EXPECT_TRUE(Near(ScreenAt(kSize / 4, kSize / 2), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(ScreenAt(3 * kSize / 4, kSize / 2), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(ScreenAt(1, 1), {255, 0, 0, 255})) << "unmasked after the pop";
}

} // namespace engine::testing

namespace engine::testing {

// The phone's path: the same renderer on an OpenGL ES 3.0 context.
TEST_F(GLTest, LitShadowedSceneRendersOnAnEs3Context) {
    // The fixture's World ends here, while its own context is still current and before a second
    // World is made. TearDown then resets an empty pointer, which does nothing.
    world_.reset();
    GLWindowDef def;
    def.width = def.height = kSize;
    def.visible = false;
    def.vsync = false;
    def.forceES = true;
    std::string error;
    auto es = GLWindow::Create(def, error);
    if (!es) {
        // The window is shared by the whole suite, so it is made current again before skipping, in
        // case the attempt changed the context.
        window_->MakeCurrent();
        GTEST_SKIP() << "no GLES 3.0 context: " << error;
    }
    ASSERT_TRUE(es->isES());
    {
        // This scope ends the World before the ES window is destroyed.
        World world;
        auto device = CreateGLDevice(error);
        ASSERT_TRUE(device) << error;
        RenderModule::Current().SetDevice(std::move(device));
        QualitySettings::SetAntiAliasing(0);
        MakeCamera({0, 6, -6}, Vector3::zero, Color::black);
        Object* sun = Object::Create("Sun");
        sun->transform()->SetEulerAngles({90, 0, 0});
        sun->AddComponent<Light>()->shadows = LightShadows::Soft;
        Object* ground = Primitives::CreateVisual(PrimitiveType::Cube);
        ground->transform()->SetPosition({0, -0.05f, 0});
        ground->transform()->SetLocalScale({20, 0.1f, 20});
        Object* box = Primitives::CreateVisual(PrimitiveType::Cube);
        box->transform()->SetPosition({0, 1.5f, 0});
        world.Step(1.0f / 60.0f);
        const Camera* cam = Camera::main();
        const Vector3 under = cam->WorldToScreenPoint({0, 0, -0.3f});
        const Vector3 open = cam->WorldToScreenPoint({2.5f, 0, -1.0f});
        EXPECT_GT(Brightness(ScreenAt(static_cast<int>(open.x), static_cast<int>(open.y))),
                  Brightness(ScreenAt(static_cast<int>(under.x), static_cast<int>(under.y))) + 120);
        // Drops the device while the ES context is still current, since deleting GL objects needs
        // the context they belong to.
        RenderModule::Current().SetDevice(nullptr);
    }
    es.reset();
    window_->MakeCurrent();
}

} // namespace engine::testing

namespace engine::testing {

namespace {
// Brightest pixel of the screen.
int PeakBrightness(const std::vector<Color32>& px) {
    // An empty vector gives 0; a white pixel gives the highest value, 765.
    int best = 0;
    for (Color32 c : px) best = std::max(best, c.r + c.g + c.b);
    return best;
}
} // namespace

TEST_F(GLTest, SmoothnessAndMetallicChangeTheHighlight) {
    // Light from behind the camera: the highlight sits in the middle of the sphere.
    MakeCamera({0, 0, -3}, Vector3::zero);
    Object* sun = Object::Create("Sun");
    sun->transform()->SetEulerAngles({10, 10, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::None;
    Object* ball = Primitives::CreateVisual(PrimitiveType::Sphere);
    // A reference to the ball's own shared material, so each change made in the loop shows in the
    // next Frame.
    Material& m = *ball->GetComponent<MeshRenderer>()->sharedMaterial();
    m.SetColor({0.4f, 0.1f, 0.1f, 1});
    struct Case {
        float metallic, smoothness;
    };
    std::vector<int> peaks;
    // The order fixes what the peaks mean: 0 is rough, 1 is smooth, 2 is smooth metal. The peak is
    // taken over the whole screen, so the highlight's exact position does not matter.
    for (const Case& c : {Case{0, 0}, Case{0, 0.9f}, Case{1, 0.9f}}) {
        m.SetFloat("_Metallic", c.metallic);
        m.SetFloat("_Smoothness", c.smoothness);
        Frame();
        peaks.push_back(PeakBrightness(Screen()));
    }
    EXPECT_GT(peaks[1], peaks[0] + 100) << "a smooth surface shows a highlight";
    EXPECT_NE(peaks[2], peaks[1]) << "metal tints and dims its highlight";
}

TEST_F(GLTest, EmissionAddsLightOnlyWithItsKeyword) {
    MakeCamera({0, 0, -3}, Vector3::zero);
    Object* ball = Primitives::CreateVisual(PrimitiveType::Sphere);
    Material& m = *ball->GetComponent<MeshRenderer>()->sharedMaterial();
    // With a black base colour, nearly all the green in the centre pixel has to come from
    // emission. The emission colour is set before the first frame, so the keyword is the one thing
    // that changes between the two readings.
    m.SetColor(Color::black);
    m.SetColor("_EmissionColor", Color(0, 0.8f, 0, 1));
    Frame();
    const Color32 off = ScreenAt(kSize / 2, kSize / 2);
    m.EnableKeyword("_EMISSION");
    Frame();
    const Color32 on = ScreenAt(kSize / 2, kSize / 2);
    EXPECT_LT(off.g, 40);
    // Full scale times 0.8 is 204, so the bound of 180 leaves some room.
    EXPECT_GT(on.g, 180);
}

} // namespace engine::testing
