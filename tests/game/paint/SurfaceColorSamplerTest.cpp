/*
 * Checks which colour the sampler reports for a texture coordinate, a contact point, an object and
 * a ray. The helpers build small worlds whose answer is known: quadrant textures show which pixels
 * were read, and slabs at chosen distances show which hit was taken. A test creates its Harness
 * before any scene object, and the tables of walls make a new one per case so that slabs of one
 * case do not stand in the rays of the next. The sampler keeps answers per material and per
 * collider, so a reused sampler can give an old answer, which two tests check on purpose.
 */
#include "SurfaceColorSampler.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Quadrant colours of the 16 × 16 test texture (rows from the bottom).
const Color32 kBL{200, 10, 10, 255}, kBR{10, 200, 10, 255}, kTL{10, 10, 200, 255}, kTR{200, 200, 10, 255};

// Divides by 255 and forces alpha to 1, which is the alpha a sample gets from an opaque tint.
Color Of(Color32 c) { return Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }

// A texture of `side` × `side` pixels in four quadrants.
std::shared_ptr<Texture2D> Quadrants(int side) {
    auto t = std::make_shared<Texture2D>(side, side, TextureFormat::RGBA32, false);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // With side 16 the pixels 0 to 7 are left or bottom and 8 to 15 right or top; with
            // side 4 the split falls between 1 and 2.
            const bool right = x >= side / 2, top = y >= side / 2;
            t->SetPixel32(x, y, top ? (right ? kTR : kTL) : (right ? kBR : kBL));
        }
    t->Apply(false);
    return t;
}

// With the default white tint the sampled colour is the plain mean of the texture's block.
std::shared_ptr<Material> Textured(const std::shared_ptr<Texture>& tex, const Color& tint = Color::white) {
    auto m = Material::CreateLit(tint);
    m->SetTexture("_BaseMap", tex);
    return m;
}

// The tolerance is far below one byte step (1/255 is about 0.004), so even one pixel from a
// neighbouring quadrant in the block fails the check. The text names the table row in the failure
// message.
void ExpectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-6f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-6f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-6f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-6f) << what;
}

// A mesh of one double-sided quad in the z = 0 plane (x, y in -0.5..0.5), its four corners
// carrying `corners` uvs (BL, BR, TR, TL), plus one loose vertex at the centre carrying `loose`
// (it widens the uv box without being drawn).
std::shared_ptr<Mesh> Quad(const std::vector<Vector2>& corners, const Vector2& loose) {
    auto m = std::make_shared<Mesh>("Quad");
    // Bottom left, bottom right, top right, top left, then the loose centre vertex, in the same
    // order as the uvs set below.
    m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 0}});
    std::vector<Vector2> uv = corners;
    uv.push_back(loose);
    m->SetUVs(uv);
    // The two halves of the quad appear once in each winding, so a ray can hit it from either
    // side. Index 4, the loose vertex, is left out, so no hit can return its uv.
    m->SetTriangles({0, 3, 2, 0, 2, 1, 0, 2, 3, 0, 1, 2});
    return m;
}

// Surface is a box with a renderer, MeshSurface a quad with a mesh collider whose hits can carry a
// uv, Character a box under an animated parent, Controller a bare CharacterController, and
// NoRenderer a box without a MeshRenderer.
enum class Kind { Surface, MeshSurface, Character, Controller, NoRenderer };

// A thick slab whose face toward `from` lies `dist` away along `dir`, 40 wide.
Object* Slab(const Vector3& from, const Vector3& dir, float dist, const std::shared_ptr<Material>& mat,
             Kind kind = Kind::Surface, const std::shared_ptr<Mesh>& mesh = nullptr) {
    // The Animator goes on the parent, not on the slab, so the sampler has to look up the
    // hierarchy from the collider to recognise a character.
    Object* holder = nullptr;
    if (kind == Kind::Character) {
        holder = Object::Create("Bot");
        holder->AddComponent<Animator>();
    }
    Object* o = Object::Create("Slab", holder ? holder->transform() : nullptr);
    // One unit thick along dir and 40 on the other axes: down gives (40, 1, 40). The size goes to
    // the collider alone, since the rays do not need the drawn mesh to match it.
    const Vector3 size(std::fabs(dir.x) > 0.5f ? 1.0f : 40.0f, std::fabs(dir.y) > 0.5f ? 1.0f : 40.0f,
                       std::fabs(dir.z) > 0.5f ? 1.0f : 40.0f);
    if (kind == Kind::MeshSurface) {
        // A quad facing back at `from`, 40 across.
        o->transform()->SetPosition(from + dir * dist);
        // For a vertical dir the usual up vector would be parallel to the view direction and leave
        // the roll undefined, so forward takes its place.
        o->transform()->SetRotation(Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.5f ? Vector3::forward : Vector3::up));
        o->transform()->SetLocalScale({40, 40, 1});
        o->AddComponent<MeshFilter>(mesh);
        o->AddComponent<MeshCollider>(mesh);
    } else if (kind == Kind::Controller) {
        // The radius is 1, so for a horizontal dir the centre lies one unit past dist and the near
        // side at dist.
        o->transform()->SetPosition(from + dir * (dist + 1.0f));
        auto* cc = o->AddComponent<CharacterController>();
        cc->SetRadius(1.0f);
        cc->SetHeight(4.0f);
    } else {
        // Half the thickness is added so that the near face, not the centre, lies at dist: a
        // distance of 4 gives a box from 4 to 5.
        o->transform()->SetPosition(from + dir * (dist + 0.5f));
        o->AddComponent<BoxCollider>(Vector3::zero, size);
        o->AddComponent<MeshFilter>(mesh ? mesh : Primitives::GetMesh(PrimitiveType::Cube));
    }
    // A NoRenderer slab keeps its collider and mesh, so rays still hit it but find no material
    // there.
    if (kind != Kind::NoRenderer && kind != Kind::Controller) o->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    return o;
}

// There is no texture, so the sampler answers with the tint itself, which makes each wall
// recognisable by its colour.
std::shared_ptr<Material> Solid(float r, float g, float b) { return Material::CreateUnlit(Color(r, g, b, 1.0f)); }

} // namespace

// Coordinates wrap first, then the block is kept inside the texture. At (0.999, 0.999) it moves
// inward and stays in the top right quadrant; a block that wrapped over the edge would mix in the
// other three.
TEST(SampleTexAtUV, ReadsTheBlockAroundTheWrappedCoordinate) {
    struct Case {
        const char* what;
        int side;
        Vector2 uv;
        Color want;
    };
    // Each quadrant of the 4 x 4 texture holds four pixels, so the mean of all 16 equals the mean
    // of the four colours: red is 420 / 1020, about 0.412, and blue 230 / 1020, about 0.225.
    const Color mean4 = Color((kBL.r + kBR.r + kTL.r + kTR.r) / (4 * 255.0f), (kBL.g + kBR.g + kTL.g + kTR.g) / (4 * 255.0f),
                              (kBL.b + kBR.b + kTL.b + kTR.b) / (4 * 255.0f), 1.0f);
    const Case cases[] = {
        {"(1.25, -0.25) reads around (0.25, 0.75)", 16, {1.25f, -0.25f}, Of(kTL)},
        {"u = v = 1 read around 0", 16, {1.0f, 1.0f}, Of(kBL)},
        {"just below 1 reads the far edge", 16, {0.999f, 0.999f}, Of(kTR)},
        {"(0.75, 0.25)", 16, {0.75f, 0.25f}, Of(kBR)},
        {"a 4 x 4 texture gives its block the 16 pixels it has", 4, {0.9f, 0.1f}, mean4},
    };
    for (const Case& c : cases) {
        testkit::Harness h;
        SurfaceColorSampler s;
        ExpectColor(s.SampleTexAtUV(Textured(Quadrants(c.side)), c.uv), c.want, c.what);
    }
}

TEST(SampleTexAtUV, MeanOfStoredBytesTimesTint) {
    testkit::Harness h;
    auto tex = std::make_shared<Texture2D>(32, 8, TextureFormat::RGBA32, false);
    // The odd alpha of 7 must not show up in any result: alpha comes from the tint when there is a
    // texture and is 1 otherwise.
    std::vector<Color32> px(32 * 8, Color32(10, 100, 200, 7));
    tex->SetPixels32(px);
    tex->Apply(false);
    // The empty property list means this material has neither a tint nor a texture to ask for.
    auto bare = std::make_shared<Material>(std::make_shared<Shader>("Bare", ShaderProgram::Unlit, 2000,
                                                                    std::vector<std::string>{}));
    struct Case {
        const char* what;
        std::shared_ptr<Material> m;
        Color want;
    };
    const Case cases[] = {
        {"no tint property, no texture: white", bare, Color::white},
        {"tint without texture: the tint, alpha 1", Material::CreateLit(Color(0.2f, 0.4f, 0.6f, 0.3f)),
         Color(0.2f, 0.4f, 0.6f, 1.0f)},
        {"tint and texture: tint x block mean, the tint's alpha", Textured(tex, Color(0.5f, 1.0f, 0.25f, 0.3f)),
         Color(0.5f * 10 / 255.0f, 100 / 255.0f, 0.25f * 200 / 255.0f, 0.3f)},
        {"no material: white", nullptr, Color::white},
    };
    // One sampler can serve the whole table because each row has a different material, and answers
    // are kept per material.
    SurfaceColorSampler s;
    for (const Case& c : cases) ExpectColor(s.SampleTexAtUV(c.m, {0.5f, 0.5f}), c.want, c.what);
}

TEST(SampleTexAtUV, FirstAnswerForAMaterialHoldsAndTheRenderTargetIsRestored) {
    testkit::Harness h;
    SurfaceColorSampler s;
    auto m = Textured(Quadrants(16));
    auto target = std::make_shared<RenderTexture>(8, 8, 0);
    // Set before the first sample, so that a sampler which draws to a target of its own has to put
    // this one back.
    RenderTexture::SetActive(target);
    ExpectColor(s.SampleTexAtUV(m, {0.25f, 0.25f}), Of(kBL), "first");
    EXPECT_EQ(RenderTexture::active(), target);
    // A fresh read here would give the top right quadrant; the bottom left colour proves that the
    // kept answer ignores the coordinate.
    ExpectColor(s.SampleTexAtUV(m, {0.75f, 0.75f}), Of(kBL), "second coordinate");
    m->SetColor("_BaseColor", Color(0.0f, 0.0f, 0.0f, 1.0f));
    ExpectColor(s.SampleTexAtUV(m, {0.75f, 0.75f}), Of(kBL), "after the material changed");
    // Another sampler (the other controller) has its own cache.
    SurfaceColorSampler other;
    // The new sampler sees the black tint, and black times any texture colour is black.
    ExpectColor(other.SampleTexAtUV(m, {0.75f, 0.75f}), Color(0, 0, 0, 1), "own cache");
    // The active target is global state, so it is cleared here before later tests run.
    RenderTexture::SetActive(nullptr);
}

TEST(SurfaceColorSampler, ContactColourTakesTheNearestOfFiveRays) {
    // The rays start at o, raised above the contact point p, so the wall distances below are
    // measured from o and not from p.
    const Vector3 p(0, 0, 0), o(0, SurfaceColorSampler::kContactRise, 0);
    const auto A = Solid(0.1f, 0, 0), B = Solid(0, 0.1f, 0), C = Solid(0, 0, 0.1f), D = Solid(0.2f, 0.2f, 0),
               E = Solid(0, 0.2f, 0.2f);
    struct Wall {
        Vector3 dir;
        float dist;
        std::shared_ptr<Material> m;
        Kind kind = Kind::Surface;
    };
    struct Case {
        const char* what;
        std::vector<Wall> walls;
        std::shared_ptr<Material> want; // null: gray
    };
    const Case cases[] = {
        {"nearest wins",
         {{Vector3::down, 3.5f, A}, {Vector3::forward, 5, B}, {Vector3::back, 4, C}, {Vector3::left, 3, D},
          {Vector3::right, 6, E}},
         D},
        {"ties go to the earlier ray: forward before left and right",
         {{Vector3::down, 5, A}, {Vector3::right, 4, E}, {Vector3::left, 4, D}, {Vector3::forward, 4, B}},
         B},
        {"ties go to the earlier ray: down first", {{Vector3::forward, 4, B}, {Vector3::down, 4, A}}, A},
        {"characters, controllers and surfaces without a renderer are skipped",
         {{Vector3::left, 2, D, Kind::Character}, {Vector3::forward, 2, B, Kind::Controller},
          {Vector3::back, 1, C, Kind::NoRenderer}, {Vector3::right, 5, E}},
         E},
        {"only characters: gray", {{Vector3::down, 2, A, Kind::Character}}, nullptr},
        {"nothing within 16: gray", {{Vector3::down, 16.5f, A}}, nullptr},
    };
    // The tie rows list the later ray's wall first, so the expected winner cannot come from the
    // order in which the walls were created.
    for (const Case& c : cases) {
        testkit::Harness h;
        for (const Wall& w : c.walls) Slab(o, w.dir, w.dist, w.m, w.kind);
        SurfaceColorSampler s;
        const Color want = c.want ? c.want->GetColor("_BaseColor") : SurfaceColorSampler::Gray;
        ExpectColor(s.SampleContactColor(p, nullptr), want, c.what);
    }
}

TEST(SurfaceColorSampler, ContactFallsBackToTheObjectFacingThePoint) {
    testkit::Harness h;
    // A quad 40 across, 30 ahead, whose drawn half maps to the texture's bottom-left quadrant
    // while its uv box (a loose vertex at (1, 1)) is centred on the middle of the texture.
    Object* sign = Object::Create("Sign");
    sign->transform()->SetPosition({0, 2, 30});
    sign->transform()->SetLocalScale({40, 40, 1});
    sign->AddComponent<MeshFilter>(Quad({{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}, {1, 1}));
    auto* r = sign->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(Textured(Quadrants(16)));
    // The loose vertex stretches the box to 0..1, so its centre would mix four quadrants, while
    // the drawn quad has uvs from 0 to 0.5 and can only give the bottom left colour.
    EXPECT_EQ(SurfaceColorSampler::MeshUvCenter(r), Vector2(0.5f, 0.5f));

    SurfaceColorSampler s;
    ExpectColor(s.SampleContactColor({0, 0, 0}, r), Of(kBL), "the ray's coordinate, not the box centre");
    // The sign was built without a collider; sampling added one so that a ray could find the
    // coordinate.
    EXPECT_NE(sign->GetComponent<MeshCollider>(), nullptr);
}

TEST(SurfaceColorSampler, UnreadableObjectGetsNoColliderAndIsReadAtTheMiddle) {
    testkit::Harness h;
    Object* blank = Object::Create("Blank");
    auto mesh = Quad({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0});
    mesh->SetReadable(false);
    blank->AddComponent<MeshFilter>(mesh);
    auto* r = blank->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(Textured(Quadrants(16)));
    // A mesh that cannot be read gives no collider to cast against, so the object is sampled at
    // the middle of the texture instead.
    EXPECT_EQ(SurfaceColorSampler::EnsureObjCollider(r), nullptr);
    EXPECT_EQ(SurfaceColorSampler::MeshUvCenter(r), Vector2(0.5f, 0.5f));
    EXPECT_EQ(SurfaceColorSampler::MeshUvCenter(nullptr), Vector2(0.5f, 0.5f));
    SurfaceColorSampler s;
    // The middle block takes nine pixels of each quadrant.
    const Color mid = s.SampleObjectColor(r, {0, 0, 0});
    EXPECT_NEAR(mid.r, (kBL.r + kBR.r + kTL.r + kTR.r) / (4 * 255.0f), 1e-6f);
    EXPECT_NEAR(mid.b, (kBL.b + kBR.b + kTL.b + kTR.b) / (4 * 255.0f), 1e-6f);
}

TEST(SurfaceColorSampler, ZeroCoordinateAndBoxHitsUseTheUvBoxCentre) {
    const Vector3 o(0, SurfaceColorSampler::kContactRise, 0);
    struct Case {
        const char* what;
        Kind kind;
        std::shared_ptr<Mesh> mesh;
        Color want;
    };
    // Row one has a box of 0..1.5 with its centre at 0.75, the top right quadrant. In row two the
    // centre is (0.4, 0.6), top left, so the bottom right answer must come from the hit. In row
    // three the box centre is (0.75, 0.25).
    const Case cases[] = {
        {"a mesh hit at (0, 0) is no coordinate", Kind::MeshSurface,
         Quad({{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {1.5f, 1.5f}), Of(kTR)},
        {"a mesh hit elsewhere keeps its coordinate", Kind::MeshSurface,
         Quad({{0.8f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.2f}}, {0, 1}), Of(kBR)},
        {"a box hit reads the mesh's uv box centre", Kind::Surface,
         Quad({{0.5f, 0}, {1, 0}, {1, 0.5f}, {0.5f, 0.5f}}, {0.75f, 0.25f}), Of(kBR)},
    };
    for (const Case& c : cases) {
        testkit::Harness h;
        Slab(o, Vector3::forward, 4, Textured(Quadrants(16)), c.kind, c.mesh);
        SurfaceColorSampler s;
        ExpectColor(s.SampleContactColor({0, 0, 0}, nullptr), c.want, c.what);
    }
}

TEST(SurfaceColorSampler, BackgroundBehindASpot) {
    const Vector3 spot(0, 0, 0), eye(0, 10, -20);
    // The ray runs from spot + 6 up + 1.5 along +z.
    const Vector3 start(0, SurfaceColorSampler::kBehindRise, SurfaceColorSampler::kBehindLead);
    const auto B = Solid(0, 0.3f, 0.6f);
    {
        testkit::Harness h;
        Slab(start, Vector3::forward, 20, B);
        Slab(start, Vector3::forward, 5, Solid(1, 0, 0), Kind::Character);
        SurfaceColorSampler s;
        ExpectColor(s.ColorBehind(spot, eye), Color(0, 0.3f, 0.6f, 1), "past a character to the wall");
        // The eye is 30 up but only about 0.07 away horizontally, too little to give a direction,
        // so height does not count and the answer is gray.
        ExpectColor(s.ColorBehind(spot, Vector3(0.05f, 30, 0.05f)), SurfaceColorSampler::Gray, "eye on the spot");
        // Added after the first check because it stands before the wall. Contact rays skip such a
        // surface, but here it stops the ray and counts as white.
        Slab(start, Vector3::forward, 10, nullptr, Kind::NoRenderer);
        ExpectColor(s.ColorBehind(spot, eye), Color::white, "a surface without a renderer is white");
    }
    {
        testkit::Harness h;
        Slab(start, Vector3::forward, 49, B);
        SurfaceColorSampler s;
        Color c;
        EXPECT_TRUE(s.ColorAlongRay(start, Vector3::forward, 50, c));
        ExpectColor(s.ColorBehind(spot, eye), Color(0, 0.3f, 0.6f, 1), "within 50");
    }
    {
        testkit::Harness h;
        Slab(start, Vector3::forward, 50.5f, B);
        SurfaceColorSampler s;
        ExpectColor(s.ColorBehind(spot, eye), SurfaceColorSampler::Gray, "beyond 50");
    }
}

TEST(SurfaceColorSampler, ColorAlongRayTellsAGraySurfaceFromNone) {
    testkit::Harness h;
    Slab({0, 0, 0}, Vector3::forward, 10, Solid(0.5f, 0.5f, 0.5f));
    Slab({0, 0, 0}, Vector3::back, 10, Solid(1, 1, 1), Kind::Character);
    SurfaceColorSampler s;
    // Red differs from both possible answers, so the checks prove that the call wrote to c, even
    // when it returned false.
    Color c(1, 0, 0, 1);
    EXPECT_TRUE(s.ColorAlongRay({0, 0, 0}, Vector3::forward, 20, c));
    ExpectColor(c, SurfaceColorSampler::Gray, "a gray wall");
    c = Color(1, 0, 0, 1);
    EXPECT_FALSE(s.ColorAlongRay({0, 0, 0}, Vector3::back, 20, c));
    ExpectColor(c, SurfaceColorSampler::Gray, "only a character");
    EXPECT_FALSE(s.ColorAlongRay({0, 0, 0}, Vector3::left, 20, c));
}

TEST(SurfaceColorSampler, CharacterAnswersAreKeptUntilCleared) {
    testkit::Harness h;
    Object* holder = Object::Create("Holder");
    Object* part = Object::Create("Part", holder->transform());
    auto* col = part->AddComponent<BoxCollider>();
    Object* runner = Object::Create("Runner");
    auto* cc = runner->AddComponent<CharacterController>();
    SurfaceColorSampler s;
    EXPECT_FALSE(s.IsCharacter(nullptr));
    EXPECT_FALSE(s.IsCharacter(col));
    EXPECT_TRUE(s.IsCharacter(cc));
    // The parent becomes a character only after the collider was first asked about, so the kept
    // answer is now out of date until the cache is cleared.
    holder->AddComponent<Animator>();
    EXPECT_FALSE(s.IsCharacter(col)) << "the first answer is kept";
    s.ClearCharacterCache();
    EXPECT_TRUE(s.IsCharacter(col));
}

TEST(SurfaceColorSampler, CastAllSaysWhenTheBufferIsFull) {
    testkit::Harness h;
    for (int i = 0; i < SurfaceColorSampler::kHitBuffer + 3; ++i)
        Object::Create("Pane")->AddComponent<BoxCollider>(Vector3(0, 0, 2.0f + i), Vector3(4, 4, 0.2f));
    SurfaceColorSampler s;
    // The panes stand at 2, 3, 4 and so on, 0.2 thick. A length of 9.5 reaches the eighth, whose
    // near face is at 8.9, but not the ninth at 9.9.
    EXPECT_EQ(s.CastAll({0, 0, 0}, Vector3::forward, 9.5f).size(), 8u);
    EXPECT_FALSE(s.LastCastFull());
    EXPECT_EQ(s.CastAll({0, 0, 0}, Vector3::forward, 100).size(), static_cast<size_t>(SurfaceColorSampler::kHitBuffer));
    // The flag speaks of the latest cast; when it is set, hits may have been left out of the list.
    EXPECT_TRUE(s.LastCastFull());
}

TEST(SurfaceColorSampler, ColorDistIgnoresAlpha) {
    // Counting alpha would give the square root of 3 here.
    EXPECT_FLOAT_EQ(SurfaceColorSampler::ColorDist(Color(1, 0, 0, 0), Color(0, 1, 0, 1)), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(SurfaceColorSampler::ColorDist(Color(0.2f, 0.3f, 0.4f, 1), Color(0.2f, 0.3f, 0.4f, 0)), 0.0f);
}
