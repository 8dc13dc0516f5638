/*
 * Checks painting on a character's body: round dabs go into a square pixel canvas in memory, the
 * canvas is uploaded to one texture, and the body renderers' own materials show it. The PaintStamp
 * and PaintAverage tests call the static pixel functions on a plain vector, so they need no scene.
 * The VorliskPaintTest cases build a scene under a test harness and must step one frame before the
 * painter has a canvas. They then follow the shared canvas through stamping, the delayed upload,
 * the cached average colour, resetting, and the colliders that turn a ray into a texture
 * coordinate.
 */
#include "VorliskPaint.h"
#include "VorliskPaintAccess.h"

#include "GameModeManager.h"
#include "SurfaceColorSampler.h"

#include "Assets/Characters/CharacterFactory.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr int N = VorliskPaint::TexSize;
const Color32 kWhite{255, 255, 255, 255};

std::vector<Color32> WhiteCanvas() { return std::vector<Color32>(static_cast<size_t>(N) * N, kWhite); }

// The canvas is row-major: x runs fastest, and row y starts at y * N. The tests that read texture
// pixels directly use the same index.
Color32& At(std::vector<Color32>& c, int x, int y) { return c[static_cast<size_t>(y) * N + x]; }

// A texture coordinate whose canvas position computes to exactly `texel` (before rounding).
float UFor(float texel) {
    // The division can round so that multiplying back gives slightly less or more than the wanted
    // value. A tie such as 10.5 would then no longer be a tie, so u is nudged one float at a time,
    // first up and then down.
    float u = texel / static_cast<float>(N - 1);
    while (u * static_cast<float>(N - 1) < texel) u = std::nextafter(u, 1.0f);
    while (u * static_cast<float>(N - 1) > texel) u = std::nextafter(u, 0.0f);
    return u;
}

// The canvas texel a dab lands on: the only pixel a radius-0 dab of black changes.
std::pair<int, int> LandingTexel(Vector2 uv) {
    std::vector<Color32> c = WhiteCanvas();
    // Radius 0 limits the dab to its centre, so the one black pixel shows how the coordinate was
    // rounded, without any falloff.
    VorliskPaint::StampInto(c, uv, Color::black, 0);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (At(c, x, y).r == 0) return {x, y};
    // No black pixel was found. No expected position is negative, so this result fails the
    // comparison instead of passing for a texel.
    return {-1, -1};
}

// A player of two box bodies that share one material, an active "gun" with its own renderer,
// and the painter on its own object, started.
struct BoxPlayer {
    // Members are initialised in the order they are declared: the harness comes before any object,
    // and each parent comes before the boxes attached to it. Reordering them would pass pointers
    // that are not yet set.
    testkit::Harness h;
    std::shared_ptr<Material> shared = Material::CreateLit(Color(0.2f, 0.3f, 0.4f, 1.0f), "Shared");
    std::shared_ptr<Texture2D> ownTex = std::make_shared<Texture2D>(4, 4);
    Object* player = Object::Create("Player");
    MeshRenderer* bodyA = AddBox("BodyA", player->transform());
    MeshRenderer* bodyB = AddBox("BodyB", player->transform());
    Object* gunHolder = Object::Create("mixamorig:RightHand", player->transform());
    Object* gun = Object::Create("gun", gunHolder->transform());
    MeshRenderer* gunPart = AddBox("Barrel", gun->transform());
    VorliskPaint* paint = nullptr;

    BoxPlayer() {
        shared->SetTexture("_BaseMap", ownTex);
        // The gun part gets the same material as the bodies, so a painter that wrote to the shared
        // material would visibly change the gun too.
        for (MeshRenderer* r : {bodyA, bodyB, gunPart}) r->SetSharedMaterial(shared);
        paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
        // The painter has no canvas until a frame has run. Materials and hierarchy are complete by
        // now, so it starts on a finished player.
        h.Step();
    }

    static MeshRenderer* AddBox(const char* name, Transform* parent) {
        Object* o = Object::Create(name, parent);
        o->AddComponent<MeshFilter>(Primitives::GetMesh(PrimitiveType::Cube));
        return o->AddComponent<MeshRenderer>();
    }
};

} // namespace

TEST(PaintStamp, CentreTexelWrapsClampsAndRoundsHalvesToEven) {
    struct Case {
        const char* what;
        Vector2 uv;
        int x, y;
    };
    // The coordinate is wrapped into 0 to 1 first, then scaled by 511 and rounded. The pair 10.5
    // and 11.5 tells the rounding rules apart: halves to even give 10 and 12, always rounding up
    // gives 11 and 12, and truncating gives 10 and 11.
    const Case cases[] = {
        {"u = 1 wraps to column 0", {1.0f, 0.5f}, 0, 256},
        {"u = -0.25 reads 0.75 x 511 = 383.25", {-0.25f, 0.5f}, 383, 256},
        {"10.5 goes to the even 10", {UFor(10.5f), UFor(11.5f)}, 10, 12},
        {"just below 1 is the last column", {0.9999f, 0.0f}, 511, 0},
        {"2.5 wraps like 0.5 (255.5 -> 256)", {2.5f, -3.0f}, 256, 0},
    };
    for (const Case& c : cases) {
        const auto [x, y] = LandingTexel(c.uv);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

TEST(PaintStamp, DabHasAFullCoreAFalloffAndKeepsItsRim) {
    std::vector<Color32> c = WhiteCanvas();
    // Dividing by 511 cancels the scaling, so the dab is centred on texel 256 and the distances
    // below are whole pixels.
    const Vector2 centre(256.0f / 511.0f, 256.0f / 511.0f);
    // The brush alpha is 0 here, yet painted pixels must come out with alpha 255: brush alpha
    // neither weakens the dab nor reaches the canvas. The weight (1 - d/22) x 1.7 is capped at 1,
    // which holds up to d = 22 x (1 - 1/1.7) = 9.06, hence the solid core.
    VorliskPaint::StampInto(c, centre, Color(0.5f, 0.25f, 0.0f, 0.0f), 22);
    // Within about 9 pixels: the brush colour, each channel col x 255 truncated; alpha 255.
    for (int d : {0, 5, 9}) {
        const Color32 px = At(c, 256 + d, 256);
        EXPECT_EQ(px, Color32(127, 63, 0, 255)) << "d = " << d;
    }
    // d = 10: t = (1 - 10/22) x 1.7 = 0.92727; 127.5 t + 255 (1 - t) = 136.77 -> 136.
    EXPECT_EQ(At(c, 266, 256).r, 136);
    EXPECT_FLOAT_EQ(VorliskPaint::StampWeight(10.0f, 22.0f), (1.0f - 10.0f / 22.0f) * 1.7f);
    // On the rim (d = r) and beyond it nothing changes, alpha included.
    EXPECT_EQ(At(c, 278, 256), kWhite);
    EXPECT_EQ(At(c, 256, 278), kWhite);
    EXPECT_EQ(At(c, 272, 272), kWhite); // d = 22.6
    // One pixel inside the rim the weight is (1/22) x 1.7 = 0.077, which takes red from 255 to
    // about 245. The dab is faint there but must still leave a mark.
    EXPECT_NE(At(c, 277, 256), kWhite);
}

TEST(PaintStamp, CornerDabIsClippedAndNeverWraps) {
    std::vector<Color32> c = WhiteCanvas();
    VorliskPaint::StampInto(c, {0.0f, 0.0f}, Color::black, 22);
    // The expected count is the quarter disc with d strictly below 22. Even its faintest texel
    // changes: at (11, 19) d is 21.95 and the weight 0.0035, so black over white gives 254.1,
    // which truncates to 254. Rounding to nearest would also give 254.
    int changed = 0, expected = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (At(c, x, y) != kWhite) ++changed;
            const float d = std::sqrt(static_cast<float>(x * x + y * y));
            if (d < 22.0f) ++expected;
        }
    EXPECT_EQ(changed, expected);
    // These texels would change if the dab wrapped around an edge. Column 505 would then stand for
    // column -7, so (505, 3) would lie only 7.6 from the centre.
    for (auto [x, y] : {std::pair{511, 0}, {0, 511}, {511, 511}, {505, 3}}) EXPECT_EQ(At(c, x, y), kWhite) << x << "," << y;
    EXPECT_EQ(At(c, 0, 0), Color32(0, 0, 0, 255));
}

TEST(PaintStamp, ColoursBeyondOneAndBelowZeroStayWithinAByte) {
    struct Case {
        Color col;
        int dx;        // from the dab's centre
        Color32 want;
    };
    const Case cases[] = {
        {{2.0f, 1.5f, -1.0f, 1.0f}, 0, {255, 255, 0, 255}},
        // t = 0.5 at d = 15.53 (r 22); 2 x 255 x t alone reaches 255 in the falloff
        {{3.0f, 1.0f, -4.0f, 1.0f}, 14, {255, 255, 0, 255}},
    };
    for (const Case& k : cases) {
        // Red starts at 0 and blue at 255, the opposite of what the dab should produce, so an
        // untouched pixel cannot pass.
        std::vector<Color32> c(static_cast<size_t>(N) * N, Color32(0, 255, 255, 255));
        // In the second case t = (1 - 14/22) x 1.7 = 0.618. Red becomes 3 x 255 x 0.618 = 473 and
        // blue about -533, so both need clamping after the blend; a bare cast to a byte would give
        // other values.
        VorliskPaint::StampInto(c, {100.0f / 511.0f, 100.0f / 511.0f}, k.col, 22);
        const Color32 px = At(c, 100 + k.dx, 100);
        EXPECT_EQ(px.r, k.want.r) << k.dx;
        EXPECT_EQ(px.b, k.want.b) << k.dx;
        EXPECT_EQ(px.a, 255);
    }
}

TEST(PaintAverage, Table) {
    struct Case {
        const char* what;
        // Pixels laid over a white canvas, each as ((x, y), colour). Whatever is not listed stays
        // white.
        std::vector<std::pair<std::pair<int, int>, Color32>> pixels;
        int stride;
        Color want;
    };
    // If a sampled pixel has some channel below 250 it counts as painted, and painted pixels alone
    // form the average; otherwise all samples do. Stride 8 takes 64 x 64 = 4096 samples at
    // multiples of 8, so x = 17 is skipped. A stride below 1 acts as 1: in the -3 case neither
    // pixel lies on a grid of step 3, so using the absolute value would miss both.
    const Case cases[] = {
        {"all white", {}, 8, Color::white},
        {"near-white only averages those pixels",
         {{{0, 0}, {250, 252, 254, 255}}, {{8, 0}, {254, 250, 250, 255}}},
         8,
         Color((255.0f * 4094 + 250 + 254) / (4096 * 255.0f), (255.0f * 4094 + 252 + 250) / (4096 * 255.0f),
               (255.0f * 4094 + 254 + 250) / (4096 * 255.0f), 1.0f)},
        {"one painted pixel on the grid is the average", {{{16, 24}, {10, 20, 30, 0}}}, 8,
         Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f)},
        {"one painted pixel off the grid is not seen", {{{17, 24}, {10, 20, 30, 255}}}, 8, Color::white},
        {"stride 0 samples every pixel", {{{17, 24}, {10, 20, 30, 255}}}, 0,
         Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f)},
        {"stride -3 samples every pixel", {{{17, 25}, {10, 20, 30, 255}}, {{1, 1}, {30, 40, 50, 255}}}, -3,
         Color(20 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1.0f)},
        {"one channel below 250 counts as painted", {{{0, 0}, {255, 255, 249, 255}}}, 8,
         Color(1.0f, 1.0f, 249 / 255.0f, 1.0f)},
    };
    for (const Case& k : cases) {
        std::vector<Color32> c = WhiteCanvas();
        for (const auto& [xy, px] : k.pixels) At(c, xy.first, xy.second) = px;
        const Color got = VorliskPaint::AverageColor(c, k.stride);
        EXPECT_NEAR(got.r, k.want.r, 1e-6f) << k.what;
        EXPECT_NEAR(got.g, k.want.g, 1e-6f) << k.what;
        EXPECT_NEAR(got.b, k.want.b, 1e-6f) << k.what;
        // Alpha is 1 whatever the samples hold, including the case whose only painted pixel has
        // alpha 0.
        EXPECT_EQ(got.a, 1.0f) << k.what;
    }
}

TEST(VorliskPaintTest, BeforeStartAnswersFalseWithWhiteAndTouchesNothing) {
    testkit::Harness h;
    Object::Create("Player");
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    // The output starts as a colour that is not white, so the check below proves that a call
    // returning false still writes it.
    Color avg(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(paint->TryGetAverageBodyColor(avg));
    EXPECT_EQ(avg, Color::white);
    paint->ResetPaint();
    // The canvas is still an empty vector here, so a stamp has to return before it indexes any
    // pixel.
    VorliskPaintAccess::Stamp(*paint, {0.5f, 0.5f}, Color::black);
    EXPECT_TRUE(VorliskPaintAccess::Canvas(*paint).empty());
    EXPECT_FALSE(paint->DrawingActive());

    // One frame starts the painter. The same call then succeeds, although this player has no
    // renderers at all.
    h.Step();
    EXPECT_TRUE(paint->TryGetAverageBodyColor(avg));
    EXPECT_EQ(avg, Color::white);
}

TEST(VorliskPaintTest, BodyMaterialsAreTheRenderersOwnAndTheGunKeepsItsLook) {
    BoxPlayer p;
    // One texture serves both bodies, while each body has a material of its own. Painting
    // therefore shows on both, and the shared source material keeps its texture and colour.
    const std::shared_ptr<Texture2D>& canvas = VorliskPaintAccess::Texture(*p.paint);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->width(), N);
    EXPECT_FALSE(canvas->mipChain());
    EXPECT_EQ(canvas->wrapMode, TextureWrapMode::Clamp);
    for (MeshRenderer* body : {p.bodyA, p.bodyB}) {
        const std::shared_ptr<Material>& m = body->sharedMaterial();
        EXPECT_NE(m, p.shared);
        EXPECT_EQ(m->GetTexture("_MainTex"), canvas);
        EXPECT_EQ(m->GetColor("_Color"), Color::white);
        EXPECT_FLOAT_EQ(m->GetFloat("_Metallic"), 0.0f);
        EXPECT_FLOAT_EQ(m->GetFloat("_Smoothness"), 0.5f);
    }
    EXPECT_NE(p.bodyA->sharedMaterial(), p.bodyB->sharedMaterial());
    EXPECT_EQ(p.gunPart->sharedMaterial(), p.shared);
    EXPECT_EQ(p.shared->GetTexture("_BaseMap"), p.ownTex);
    EXPECT_EQ(p.shared->GetColor("_BaseColor"), Color(0.2f, 0.3f, 0.4f, 1.0f));
    // The barrel is a third renderer under the player, so a count of 2 shows that the search skips
    // what hangs below the gun.
    EXPECT_TRUE(p.h.LogContains(
        "[VorliskPaint] Found 'Player' with 2 body renderer(s) (gun excluded); skinnedParts=0 animator=False."));
    // A root without a collider gets a mesh collider (it has no mesh of its own).
    EXPECT_NE(p.player->GetComponent<MeshCollider>(), nullptr);

    // The second value is stored inverted: 0.2 arrives as smoothness 1 - 0.2 = 0.8. The change
    // must reach both body materials and leave the shared one alone.
    VorliskPaintAccess::SetMaterial(*p.paint, 0.7f, 0.2f);
    EXPECT_FLOAT_EQ(p.bodyA->sharedMaterial()->GetFloat("_Metallic"), 0.7f);
    EXPECT_FLOAT_EQ(p.bodyB->sharedMaterial()->GetFloat("_Smoothness"), 0.8f);
    EXPECT_FLOAT_EQ(p.shared->GetFloat("_Metallic"), 0.0f);
}

TEST(VorliskPaintTest, MissingCharacterIsOneWarningAndTheAverageStillAnswers) {
    testkit::Harness h;
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    // The name must be set before the first step, because that is when the painter looks for its
    // character.
    paint->characterRootName = "Nobody";
    h.Step();
    EXPECT_EQ(h.LogCount("[VorliskPaint] Character 'Nobody' not found."), 1);
    Color avg;
    // The canvas does not depend on finding a character, so the average is available and white.
    EXPECT_TRUE(paint->TryGetAverageBodyColor(avg));
    EXPECT_EQ(avg, Color::white);
}

TEST(VorliskPaintTest, StampsOfOneFrameCostOneUpload) {
    BoxPlayer p;
    const std::shared_ptr<Texture2D>& tex = VorliskPaintAccess::Texture(*p.paint);
    // The version number counts uploads. It is read after the fixture's first frame, so the upload
    // made at start is not counted.
    const uint64_t v0 = tex->version();
    p.h.Step();
    EXPECT_EQ(tex->version(), v0) << "no stamp, no upload";

    for (float u : {0.2f, 0.5f, 0.8f}) VorliskPaintAccess::Stamp(*p.paint, {u, 0.5f}, Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(tex->version(), v0) << "stamps wait for the after-animation pass";
    // Both coordinates are 0.5 for the middle stamp: 0.5 x 511 = 255.5 rounds to 256, so this is
    // its centre texel.
    EXPECT_EQ(tex->GetPixels32()[static_cast<size_t>(256) * N + 256], kWhite);
    p.h.Step();
    EXPECT_EQ(tex->version(), v0 + 1);
    EXPECT_EQ(tex->GetPixels32()[static_cast<size_t>(256) * N + 256], Color32(0, 0, 255, 255));
    // An upload must also clear the pending state, otherwise each of these three idle frames would
    // raise the version again.
    p.h.Step(3);
    EXPECT_EQ(tex->version(), v0 + 1);
}

TEST(VorliskPaintTest, AverageIsCachedUntilTheCanvasChanges) {
    BoxPlayer p;
    // With stride 1 no painted pixel can be missed, so the results do not depend on how the dab
    // falls on the sampling grid.
    p.paint->bodyColorSampleStride = 1;
    VorliskPaintAccess::Stamp(*p.paint, {0.5f, 0.5f}, Color(1.0f, 0.0f, 0.0f, 1.0f));
    Color first;
    ASSERT_TRUE(p.paint->TryGetAverageBodyColor(first));
    // Blending red into white leaves red at 255, while green drops with the dab's weight. Red near
    // 1 with a low green shows that the white background is left out.
    EXPECT_GT(first.r, 0.99f);
    EXPECT_LT(first.g, 0.5f);

    // Pixels written behind the painter's back are not seen until the next stamp or clear.
    for (Color32& px : VorliskPaintAccess::Canvas(*p.paint)) px = Color32(0, 0, 200, 255);
    Color again;
    ASSERT_TRUE(p.paint->TryGetAverageBodyColor(again));
    EXPECT_EQ(again, first);

    // The stamp drops the cached value, so the pixels overwritten above are now seen as well. Red
    // is 0 everywhere, and blue lies between 200 and 255.
    VorliskPaintAccess::Stamp(*p.paint, {0.1f, 0.1f}, Color(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_TRUE(p.paint->TryGetAverageBodyColor(again));
    EXPECT_EQ(again.r, 0.0f);
    EXPECT_GE(again.b, 200 / 255.0f);
}

TEST(VorliskPaintTest, ResetPaintClearsCanvasMaterialAndBrushButNotRadiusOrTool) {
    BoxPlayer p;
    VorliskPaintAccess::Stamp(*p.paint, {0.5f, 0.5f}, Color::black);
    VorliskPaintAccess::SetMaterial(*p.paint, 0.9f, 0.1f);
    VorliskPaintAccess::SetBrush(*p.paint, Color(0.1f, 0.2f, 0.3f, 0.0f));
    // Setting the brush forces its alpha to 1, though 0 was passed in.
    EXPECT_EQ(VorliskPaintAccess::Brush(*p.paint), Color(0.1f, 0.2f, 0.3f, 1.0f));
    VorliskPaintAccess::SetBrushRadius(*p.paint, 40);
    VorliskPaintAccess::SetMode(*p.paint, VorliskPaint::Mode::Erase);
    // This frame uploads the waiting stamp. Without it, the version step checked after the reset
    // could not be put down to the reset alone.
    p.h.Step();
    const std::shared_ptr<Texture2D>& tex = VorliskPaintAccess::Texture(*p.paint);
    const uint64_t v = tex->version();

    p.paint->ResetPaint();
    EXPECT_EQ(tex->version(), v + 1) << "the clear is uploaded at once";
    const std::vector<Color32>& canvasPx = VorliskPaintAccess::Canvas(*p.paint);
    // The canvas in memory and the texture's pixels are separate copies, so both have to be white
    // right after the reset, with no frame in between.
    for (const std::vector<Color32>* px : {&canvasPx, &tex->GetPixels32()}) {
        int notWhite = 0;
        for (const Color32& c : *px) notWhite += c != kWhite;
        EXPECT_EQ(notWhite, 0);
    }
    Color avg;
    ASSERT_TRUE(p.paint->TryGetAverageBodyColor(avg));
    EXPECT_EQ(avg, Color::white);
    EXPECT_FLOAT_EQ(p.bodyA->sharedMaterial()->GetFloat("_Metallic"), 0.0f);
    EXPECT_FLOAT_EQ(p.bodyA->sharedMaterial()->GetFloat("_Smoothness"), 0.5f);
    // The reset clears the texture in place, so the materials still point to the same object.
    EXPECT_EQ(p.bodyB->sharedMaterial()->GetTexture("_BaseMap"), tex);
    EXPECT_EQ(VorliskPaintAccess::Brush(*p.paint), Color::white);
    EXPECT_EQ(VorliskPaintAccess::BrushRadius(*p.paint), 40);
    EXPECT_EQ(VorliskPaintAccess::Mode(*p.paint), VorliskPaint::Mode::Erase);
}

TEST(VorliskPaintTest, PaintRayAtADrawnVertexOfTheHalfSizePosedBodyReturnsItsUv) {
    testkit::Harness h;
    Object* player = CharacterFactory::CreatePlayer();
    player->transform()->SetPosition({3.0f, 3.5f, -2.0f});
    player->transform()->SetRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
    player->transform()->SetLocalScale(Vector3::one * 0.5f);
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    h.Step(5); // a posed body
    auto* smr = player->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(smr, nullptr);
    EXPECT_TRUE(h.LogContains("skinnedParts=1 animator=True."));
    EXPECT_TRUE(VorliskPaintAccess::PaintColliders(*paint).empty()) << "closed at start";

    VorliskPaintAccess::BeginPaintCollider(*paint);
    // This is a copy of the list, so it keeps its entry when the painter closes and empties its
    // own.
    const std::vector<MeshCollider*> cols = VorliskPaintAccess::PaintColliders(*paint);
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols[0]->object(), smr->object());

    // A point just inside a triangle at the drawn vertex farthest along the character's facing,
    // so nothing of the body lies in front of it.
    Mesh drawn;
    smr->BakeMesh(drawn);
    const Vector3 facing = player->transform()->forward();
    // Baked vertices are local to the renderer. This transform brings in the character's position,
    // its 30 degree turn and its half scale.
    auto world = [&](int i) { return smr->transform()->TransformPoint(drawn.vertices()[i]); };
    int front = 0;
    for (int i = 1; i < drawn.vertexCount(); ++i)
        if (Vector3::Dot(world(i), facing) > Vector3::Dot(world(front), facing)) front = i;
    const std::vector<int> tris = drawn.triangles();
    int corner[3] = {-1, -1, -1};
    // Of the triangles that touch the front vertex, the one facing the ray most squarely is
    // chosen, since a glancing hit would magnify small errors. The absolute value makes the
    // winding irrelevant, and starting at -1 lets even an edge-on triangle be taken.
    float bestFacing = -1.0f;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        if (tris[t] != front && tris[t + 1] != front && tris[t + 2] != front) continue;
        const Vector3 n = Vector3::Cross(world(tris[t + 1]) - world(tris[t]), world(tris[t + 2]) - world(tris[t]));
        const float f = std::fabs(Vector3::Dot(n.normalized(), facing));
        if (f <= bestFacing) continue;
        bestFacing = f;
        // The front vertex first.
        const int k = tris[t] == front ? 0 : (tris[t + 1] == front ? 1 : 2);
        // The indices are rotated so the front vertex lands in corner[0], which gets the large
        // weight. For k = 2 the order is third, first, second.
        for (int j = 0; j < 3; ++j) corner[j] = tris[t + (k + j) % 3];
    }
    ASSERT_GE(corner[0], 0);
    // The weights add up to 1 and none is 0, so the point lies inside the triangle and not on a
    // corner shared with its neighbours. The same weights give the expected texture coordinate,
    // because it varies linearly across a triangle.
    const float w[3] = {0.9f, 0.05f, 0.05f};
    Vector3 aim;
    Vector2 aimUv;
    for (int j = 0; j < 3; ++j) {
        aim += world(corner[j]) * w[j];
        aimUv += drawn.uv()[corner[j]] * w[j];
    }
    bool hitBody = false;
    // The ray starts 20 in front of the body and runs 40 back through it. Other colliders may be
    // hit on the way, and only the paint collider's hits are compared.
    for (const RaycastHit& hit : Physics::RaycastAll(aim + facing * 20.0f, -facing, 40.0f)) {
        if (hit.collider != cols[0]) continue;
        hitBody = true;
        EXPECT_LT(Vector3::Distance(hit.point, aim), 0.01f);
        EXPECT_NEAR(hit.textureCoord.x, aimUv.x, 1e-3f);
        EXPECT_NEAR(hit.textureCoord.y, aimUv.y, 1e-3f);
    }
    // Without this check the test would pass with nothing compared if the ray missed the body.
    EXPECT_TRUE(hitBody);

    // Closing ends the colliders; the baked mesh stays for the next opening.
    const std::shared_ptr<Mesh> baked = VorliskPaintAccess::BakedMeshes(*paint)[0];
    paint->CloseDrawing();
    h.Step();
    EXPECT_EQ(smr->object()->GetComponent<MeshCollider>(), nullptr);
    VorliskPaintAccess::BeginPaintCollider(*paint);
    // The pointer held above keeps the first mesh alive, so equal pointers mean the same mesh was
    // reused and not a new one at a recycled address.
    EXPECT_EQ(VorliskPaintAccess::BakedMeshes(*paint)[0], baked);
    EXPECT_EQ(VorliskPaintAccess::PaintColliders(*paint).size(), 1u);
}

TEST(VorliskPaintTest, RoundStartAndHomeCloseAndClearThePaint) {
    testkit::Harness h;
    CharacterFactory::CreatePlayer();
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    auto* gmm = Object::Create("GameModeManager")->AddComponent<GameModeManager>();
    h.Step();
    // The round starts first and the menu follows, so going home is tested from a running round.
    // Each pass paints and opens the colliders again, so the second one has something to clear.
    for (bool home : {false, true}) {
        VorliskPaintAccess::Stamp(*paint, {0.5f, 0.5f}, Color::black);
        VorliskPaintAccess::BeginPaintCollider(*paint);
        ASSERT_FALSE(VorliskPaintAccess::PaintColliders(*paint).empty());
        if (home)
            gmm->ShowMenu();
        else
            gmm->StartMode2();
        // No frame is stepped after the mode change: closing and clearing have to happen within
        // the call itself.
        EXPECT_TRUE(VorliskPaintAccess::PaintColliders(*paint).empty()) << home;
        Color avg;
        ASSERT_TRUE(paint->TryGetAverageBodyColor(avg));
        EXPECT_EQ(avg, Color::white) << home;
        h.Step();
    }
}
