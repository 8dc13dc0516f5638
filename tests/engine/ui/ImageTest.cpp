/*
 * Checks the geometry an Image builds for its filled and sliced types, and which screen points hit
 * it. The geometry tests take a mesh straight from PopulateMesh and measure its positions, uvs or
 * area. The hit tests go through EventSystem::Raycast in screen pixels, where the centre is {640,
 * 360}, because the hit area can differ from what is drawn. Sprites drawn by SpriteShapes are
 * checked by reading single pixels.
 */
#include "UITestUtil.h"

#include "engine/math/Mathf.h"
#include "engine/ui/SpriteShapes.h"

#include <cmath>

namespace uitest {
namespace {

// Sums half the cross product of each index triple. fabs makes winding irrelevant, so a flipped
// triangle cannot cancel another, but overlapping triangles count twice.
float Area(const UIMesh& m) {
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                      c = m.vertices[m.indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

UIMesh MeshOf(const Graphic* g) {
    UIMesh m;
    g->PopulateMesh(m, 1.0f);
    return m;
}

std::shared_ptr<Sprite> QuarterSprite() {
    // The upper-right quarter of a 200 x 100 texture.
    auto tex = std::make_shared<Texture2D>(200, 100);
    // In uvs this is 0.5 to 1 on both axes, so a fill that ignored the sprite's own rect would
    // show up in the u checks.
    return Sprite::Create(tex, Rect(100, 50, 100, 50));
}

TEST_F(UITest, HorizontalFillCropsGeometryAndUvsFromTheLeft) {
    Canvas* canvas = MakeCanvas("C");
    Image* bar = MakeImage("Bar", canvas, {0, 0}, {0, 0}, {200, 40});
    bar->sprite = QuarterSprite();
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->SetFillAmount(0.6f);
    const UIMesh m = MeshOf(bar);
    ASSERT_EQ(m.vertices.size(), 4u);
    float xMax = 0, uMax = 0, uMin = 1;
    for (const auto& v : m.vertices) {
        xMax = std::max(xMax, v.position.x);
        uMax = std::max(uMax, v.uv.x);
        uMin = std::min(uMin, v.uv.x);
    }
    // 0.6 of the 200 wide bar is 120. The u range shrinks alike, from 0.5 to 0.8, so the picture
    // is cropped and not squeezed.
    EXPECT_NEAR(xMax, 120.0f, 1e-4f);
    EXPECT_NEAR(uMin, 0.5f, 1e-5f);
    EXPECT_NEAR(uMax, 0.5f + 0.5f * 0.6f, 1e-5f);

    // Amounts outside 0 to 1 are clamped when set, so the getter returns the clamped value.
    bar->SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    bar->SetFillAmount(-3.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(MeshOf(bar).triangleCount(), 0);
    // The hit area stays the whole rect.
    EXPECT_EQ(EventSystem::Raycast({190, 20}), bar->object());
}

TEST_F(UITest, RadialFillStartsAtTheTopAndTurnsClockwise) {
    Canvas* canvas = MakeCanvas("C");
    Image* ring = MakeImage("Ring", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    // The fill reaches the square's edges, not a circle, so area matches the amount only at
    // multiples of 45 degrees. 0.125 gives a 50 x 50 half square, 1250 of 10000; 0.1 would give
    // about 908, not 1000.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        ring->SetFillAmount(amount);
        EXPECT_NEAR(Area(MeshOf(ring)), amount * 100 * 100, 1e-2f) << amount;
    }
    // A quarter covers the upper-right quadrant only.
    ring->SetFillAmount(0.25f);
    for (const auto& v : MeshOf(ring).vertices) {
        EXPECT_GE(v.position.x, -1e-4f);
        EXPECT_GE(v.position.y, -1e-4f);
    }
    // 36 degrees ends on the top edge, right of the centre.
    ring->SetFillAmount(0.1f);
    const UIMesh m = MeshOf(ring);
    // Relies on the vertex order: the last vertex must be where the sweep ends. For 36 degrees
    // that is x = 50 * tan(36), about 36.3.
    const Vector2 end = m.vertices.back().position;
    EXPECT_NEAR(end.y, 50.0f, 1e-3f);
    EXPECT_NEAR(end.x, 50.0f * std::tan(36.0f * Mathf::Deg2Rad), 1e-3f);
    ring->fillClockwise = false;
    EXPECT_NEAR(MeshOf(ring).vertices.back().position.x, -end.x, 1e-3f);
}

TEST_F(UITest, PreserveAspectFitsTheSpriteButHitsTheRect) {
    Canvas* canvas = MakeCanvas("C");
    Image* icon = MakeImage("Icon", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    icon->sprite = Sprite::Create(std::make_shared<Texture2D>(200, 100));
    icon->preserveAspect = true;
    // The 200 x 100 sprite is halved to fit the 100 wide rect. The 50 units of height left over
    // are split evenly, so y starts at -25.
    const Rect r = icon->drawRect();
    EXPECT_NEAR(r.width, 100.0f, 1e-4f);
    EXPECT_NEAR(r.height, 50.0f, 1e-4f);
    EXPECT_NEAR(r.y, -25.0f, 1e-4f);
    // 45 above the centre is past the drawn picture, which ends at 25, but within the rect, which
    // ends at 50.
    EXPECT_EQ(EventSystem::Raycast({640, 360 + 45}), icon->object());
}

TEST_F(UITest, SlicedKeepsTheCornersOfARoundedPanel) {
    Canvas* canvas = MakeCanvas("C");
    Image* panel = MakeImage("Panel", canvas, {0, 0}, {0, 0}, {400, 300});
    panel->sprite = SpriteShapes::RoundedRect(64, 64, 20);
    panel->type = Image::Type::Sliced;
    const float border = panel->sprite->border().x;
    const UIMesh m = MeshOf(panel);
    // Nine patches of two triangles each.
    EXPECT_EQ(m.triangleCount(), 18);
    // Some vertex sits exactly one border in from the left edge, whatever the panel's width.
    bool found = false;
    for (const auto& v : m.vertices) found |= std::fabs(v.position.x - border) < 1e-4f;
    EXPECT_TRUE(found);
    // The code-drawn corner is transparent, its middle opaque.
    const auto& tex = panel->sprite->texture();
    EXPECT_LT(tex->GetPixel(0, 0).a, 0.05f);
    EXPECT_GT(tex->GetPixel(32, 32).a, 0.99f);
    // Equal arguments must return the same shared sprite, not a new one that looks alike.
    EXPECT_EQ(SpriteShapes::RoundedRect(64, 64, 20), panel->sprite);
}

TEST_F(UITest, RoundedFrameIsARimWithARoundedOuterCorner) {
    const auto frame = SpriteShapes::RoundedFrame(100, 20, 8);
    const auto& tex = frame->texture();
    EXPECT_EQ(tex->width(), 100);
    EXPECT_LT(tex->GetPixel(50, 50).a, 0.01f) << "open in the middle";
    for (const int x : {2, 97}) EXPECT_GT(tex->GetPixel(x, 50).a, 0.99f) << "rim at x " << x;
    for (const int y : {2, 97}) EXPECT_GT(tex->GetPixel(50, y).a, 0.99f) << "rim at y " << y;
    EXPECT_LT(tex->GetPixel(50, 12).a, 0.01f) << "the rim is 8 wide";
    EXPECT_LT(tex->GetPixel(1, 1).a, 0.01f) << "the outer corner is round";
    // The corner's arc is centred 20 in from both edges. Pixel 8, 8 lies about 16 from that
    // centre, between the rim's inner radius of 12 and outer radius of 20.
    EXPECT_GT(tex->GetPixel(8, 8).a, 0.99f) << "and the rim follows it";
    EXPECT_EQ(SpriteShapes::RoundedFrame(100, 20, 8), frame);
}

TEST_F(UITest, MaskLimitsHitsToItsShape) {
    Canvas* canvas = MakeCanvas("C");
    Image* lens = MakeImage("Mask", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    lens->sprite = SpriteShapes::Circle(200);
    lens->object()->AddComponent<Mask>()->showMaskGraphic = false;
    // The content reaches 150 from the centre and the circle only 100, so a point 140 to the left
    // lies on the content yet outside the mask.
    Image* content = MakeImage("Mag", lens, {0.5f, 0.5f}, {0, 0}, {300, 300});
    EXPECT_EQ(EventSystem::Raycast({640, 360}), content->object());
    // Inside the square, outside the circle: the mask's own rect takes it.
    EXPECT_EQ(EventSystem::Raycast({640 - 95, 360 - 95}), lens->object());
    // Outside the mask entirely: nothing, though the content's rect reaches there.
    EXPECT_EQ(EventSystem::Raycast({640 - 140, 360}), nullptr);
}

} // namespace
} // namespace uitest
