// The interface test screen drawn through the GL device offscreen; the picture is written to
// <build>/ui_test_screen.png.

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/AlphaTexture.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteShapes.h"
#include "engine/ui/Text.h"

#include "GLFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine;

// The pixel checks accept a channel less than 24 off, so these colours must differ by more than
// that somewhere. kTrack and kPanel are the closest pair, about 219 against 255 in red.
const Color kInk{0.16f, 0.18f, 0.26f, 1.0f};
const Color kAccent{1.0f, 0.42f, 0.24f, 1.0f};
const Color kTrack{0.86f, 0.88f, 0.93f, 1.0f};
const Color kPanel{1.0f, 1.0f, 1.0f, 1.0f};
const Color kSky{0.55f, 0.75f, 0.95f, 1.0f};

// The type is left at its default; callers that need Sliced or Filled set it on the returned
// Image.
Image* NewImage(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
                std::shared_ptr<Sprite> sprite = nullptr) {
    Object* o = Object::Create(name, parent);
    auto* img = o->AddComponent<Image>();
    img->rectTransform()->Place(anchor, pos, size);
    img->color = color;
    img->sprite = std::move(sprite);
    return img;
}

Text* NewText(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& s,
              int fontSize, TextAnchor align, Color color) {
    Object* o = Object::Create(name, parent);
    auto* t = o->AddComponent<Text>();
    t->rectTransform()->Place(anchor, pos, size);
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

// A 256 x 256 picture for the lens: stripes and a gradient, so the circle's cut shows.
std::shared_ptr<Texture2D> LensPicture() {
    auto tex = std::make_shared<Texture2D>(256, 256, TextureFormat::RGBA32, false);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Integer division groups x + y into diagonal bands 24 wide: 30 gives 1, a yellow
            // band, and 50 gives 2, a green one. The green channel climbs with y from 0.6 to about
            // 0.998, so it never passes 1.
            const bool stripe = ((x + y) / 24) % 2 == 0;
            tex->SetPixel(x, y, stripe ? Color(0.2f, 0.6f + y / 640.0f, 0.45f, 1) : Color(0.98f, 0.85f, 0.3f, 1));
        }
    tex->Apply(false);
    return tex;
}

// Plain pointers into the object tree that BuildScreen makes. They own nothing and hold good only
// while those objects exist.
struct TestScreen {
    Image* bar = nullptr;
    Image* ring = nullptr;
    RawImage* lens = nullptr;
    Image* lensMask = nullptr;
    Joystick* stick = nullptr;
    Image* panel = nullptr;
};

// Creation order is drawing order where siblings overlap: the shadow comes before the panel, and
// each track before its fill. Swapping a pair would hide the part the checks look for.
TestScreen BuildScreen() {
    TestScreen s;
    Object* cameraObject = Object::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* cam = cameraObject->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kSky;

    Object* root = Object::Create("TestCanvas");
    auto* canvas = root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    // At 1280 x 720 both axes give the same ratio to the reference, 2/3, so the match value does
    // not change the scale. The 1460-unit panel comes out about 973 pixels wide.
    scaler->matchWidthOrHeight = 0.5f;
    root->AddComponent<GraphicRaycaster>();
    Transform* c = canvas->transform();

    // Rounded panel with a soft drop shadow.
    NewImage("Shadow", c, {0.5f, 0.5f}, {10, -14}, {1500, 860}, Color(0, 0, 0, 0.22f),
             SpriteShapes::RoundedRect(160, 160, 48, 24))->type = Image::Type::Sliced;
    s.panel = NewImage("Panel", c, {0.5f, 0.5f}, {0, 0}, {1460, 820}, kPanel, SpriteShapes::RoundedRect(128, 128, 40));
    s.panel->type = Image::Type::Sliced;
    Transform* p = s.panel->transform();

    Text* title = NewText("Title", p, {0.5f, 1}, {0, -36}, {1200, 90}, "Hide and Seek", 64, TextAnchor::MiddleCenter, kInk);
    title->fontStyle = FontStyle::Bold;

    // Three alignments.
    const TextAnchor aligns[] = {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight};
    const char* words[] = {"Left", "Centre", "Right"};
    for (int i = 0; i < 3; ++i) {
        Image* box = NewImage("AlignBox", p, {0, 1}, {60.0f + i * 460.0f, -150}, {420, 70}, kTrack,
                              SpriteShapes::RoundedRect(64, 64, 18));
        box->type = Image::Type::Sliced;
        Text* t = NewText(words[i], box->transform(), {0.5f, 0.5f}, {0, 0}, {380, 70}, words[i], 36, aligns[i], kInk);
        // Replaces the fixed size NewText gave the label with the box's own, less 20 at each side:
        // 420 - 40 = 380. The margin keeps the outer words off the box's rounded ends.
        t->rectTransform()->Stretch();
        t->rectTransform()->SetOffsets({20, 0}, {-20, 0});
    }

    // Rich text with a coloured run, an em dash and Vietnamese letters.
    NewText("Rich", p, {0, 1}, {60, -250}, {1340, 70}, "Find <color=#FF6A3D><b>the seeker</b></color> \u2014 nhanh l\u00EAn, \u0111\u1EEBng s\u1EE3!",
            44, TextAnchor::MiddleLeft, kInk);

    // Bar filled to 60 %.
    NewImage("Track", p, {0, 1}, {60, -360}, {800, 56}, kTrack, SpriteShapes::RoundedRect(56, 56, 28))->type =
        Image::Type::Sliced;
    // An image has one type, so a Filled bar cannot also be Sliced. The sprite is therefore made
    // at the bar's full 800 x 56, which keeps its round ends from being stretched.
    s.bar = NewImage("Fill", p, {0, 1}, {60, -360}, {800, 56}, kAccent, SpriteShapes::RoundedRect(800, 56, 28));
    s.bar->type = Image::Type::Filled;
    s.bar->fillMethod = Image::FillMethod::Horizontal;
    s.bar->SetFillAmount(0.6f);
    NewText("Pct", p, {0, 1}, {880, -352}, {200, 70}, "60 %", 44, TextAnchor::MiddleLeft, kInk)->fontStyle = FontStyle::Bold;

    // Ring filled to 25 %.
    NewImage("RingBack", p, {1, 1}, {-420, -440}, {220, 220}, kTrack, SpriteShapes::Ring(220, 30));
    s.ring = NewImage("Ring", p, {1, 1}, {-420, -440}, {220, 220}, kAccent, SpriteShapes::Ring(220, 30));
    s.ring->type = Image::Type::Filled;
    s.ring->fillMethod = Image::FillMethod::Radial360;
    s.ring->SetFillAmount(0.25f);

    // Circle-masked raw image.
    s.lensMask = NewImage("Mask", p, {1, 0}, {-120, 60}, {240, 240}, Color::white, SpriteShapes::Circle(240));
    // The circle still clips its children but is not painted itself, so what shows inside it comes
    // from the picture and the rim.
    s.lensMask->object()->AddComponent<Mask>()->showMaskGraphic = false;
    Object* lensObject = Object::Create("Mag", s.lensMask->transform());
    s.lens = lensObject->AddComponent<RawImage>();
    s.lens->texture = LensPicture();
    s.lens->raycastTarget = false;
    s.lens->rectTransform()->Stretch(-40);
    NewImage("Rim", s.lensMask->transform(), {0.5f, 0.5f}, {0, 0}, {240, 240}, kInk, SpriteShapes::Ring(240, 8))
        ->raycastTarget = false;

    // Joystick area at the lower left of the panel, held to the upper right.
    Object* area = Object::Create("Joystick", p);
    RectTransform::Of(area)->Place({0, 0}, {40, 40}, {520, 380});
    s.stick = area->AddComponent<Joystick>();
    // Joystick must have made both images by the time AddComponent returns, as they are read here
    // at once. Only the colour is replaced; each image keeps its own alpha.
    for (Image* img : {s.stick->background->GetComponent<Image>(), s.stick->handle->GetComponent<Image>()})
        img->color = Color(kInk.r, kInk.g, kInk.b, img->color.a);
    return s;
}

class UiScreen : public engine::testing::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The pixel checks and the 2/3 canvas scale rest on this size, which has the same 16:9
        // shape as the reference resolution.
        Screen::SetSize(1280, 720);
    }
};

// The glyph atlas's one-byte texture reads as white with its coverage as alpha, and texels
// written after the first upload reach the screen.
using AlphaOnScreen = engine::testing::GLTest;

TEST_F(AlphaOnScreen, TheAtlasTextureDrawsAsWhiteWithItsCoverage) {
    MakeCamera({0, 0, -5}, Vector3::zero, Color::black);
    auto tex = std::make_shared<AlphaTexture>(4, 4);
    // Point sampling keeps the full and half covered rows from blending where they meet.
    tex->filterMode = FilterMode::Point;
    const std::vector<uint8_t> full(16, 255), half(8, 128);
    tex->SetBlock(0, 0, 4, 4, full);
    const auto draw = [&] {
        Canvas2D::Current().DrawQuad(Rect(0, 0, kSize, kSize), Color32(255, 200, 100, 255), tex);
        Frame();
    };
    draw();
    EXPECT_EQ(ScreenAt(10, 10), Color32(255, 200, 100, 255));
    // Changing the texture between two draws is the point of the test: the first draw has already
    // used it, so this block shows only if later writes are uploaded too. Rows count upwards, so
    // row 2 starts the upper half.
    tex->SetBlock(0, 2, 4, 2, half); // the upper half, half covered
    draw();
    const Color32 top = ScreenAt(10, kSize - 10), bottom = ScreenAt(10, 10);
    EXPECT_EQ(bottom, Color32(255, 200, 100, 255));
    // Coverage 128 of 255 is about 0.502, and over black it scales 255, 200 and 100 to about 128,
    // 100 and 50.
    EXPECT_NEAR(top.r, 128, 3);
    EXPECT_NEAR(top.g, 100, 3);
    EXPECT_NEAR(top.b, 50, 3);
}

TEST_F(UiScreen, DrawsTheTestScreen) {
    TestScreen s = BuildScreen();
    Object* es = Object::Create("EventSystem");
    auto* events = es->AddComponent<EventSystem>();
    // The layout has to be settled before the joystick's centre is read, or the pointer would go
    // down in the wrong place.
    Canvas::ForceUpdateCanvases();
    const Vector2 stickAt = Vector2(s.stick->object()->GetComponent<RectTransform>()->worldCenter());
    events->Process({0, PointerInput::Phase::Down, stickAt, true});
    events->Process({0, PointerInput::Phase::Move, stickAt + Vector2(40, 40), true});
    Frame();

    int w = 0, h = 0;
    std::vector<Color32> px = ScreenCapture::ReadScreen(w, h);
    // These stop the test on a mismatch, because the lookups below index the pixels by w without a
    // bounds check.
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // The picture is written before the colour checks, so it is there to look at when one of them
    // fails.
    const std::string path = std::string(HS_BUILD_DIR) + "/ui_test_screen.png";
    EXPECT_TRUE(ScreenCapture::CaptureScreenshot(path)) << path;

    // Pixels are stored row by row from the bottom, and the canvas's world positions serve
    // directly as pixel positions. Point (4, 4) reads index 4 * 1280 + 4 = 5124.
    const auto at = [&](Vector2 p) { return px[static_cast<size_t>(static_cast<int>(p.y) * w + static_cast<int>(p.x))]; };
    const auto near = [](Color32 a, Color b) {
        const Color32 e(b);
        return std::abs(a.r - e.r) < 24 && std::abs(a.g - e.g) < 24 && std::abs(a.b - e.b) < 24;
    };
    // The checks rely on the corner order: 0 is bottom left, 1 top left and 2 top right.
    const auto corners = [](Component* c) { return RectTransform::Of(c->object())->GetWorldCorners(); };

    // Sky outside the panel, white inside.
    EXPECT_TRUE(near(at({4, 4}), kSky));
    // The bar: accent at 30 %, track at 80 %.
    const auto bar = corners(s.bar);
    const float barY = (bar[0].y + bar[1].y) * 0.5f;
    EXPECT_TRUE(near(at({bar[0].x + (bar[2].x - bar[0].x) * 0.3f, barY}), kAccent));
    EXPECT_TRUE(near(at({bar[0].x + (bar[2].x - bar[0].x) * 0.8f, barY}), kTrack));
    // The ring: accent in its upper-right quarter, track in the lower left.
    const Vector2 ringC = Vector2(RectTransform::Of(s.ring->object())->worldCenter());
    // Aims at the middle of the ring's band. The outer radius is 110 and the band 30 thick, so the
    // middle lies at 95, or 95/110 of the way out. The factor 0.7071 below puts the sample on the
    // diagonal at that distance.
    const float ringR = (corners(s.ring)[2].x - ringC.x) * (1.0f - 15.0f / 110.0f);
    EXPECT_TRUE(near(at(ringC + Vector2(ringR, ringR) * 0.7071f), kAccent));
    EXPECT_TRUE(near(at(ringC - Vector2(ringR, ringR) * 0.7071f), kTrack));
    // The lens: the picture inside the circle, the panel in the corners of its square.
    const auto lens = corners(s.lensMask);
    const Vector2 lensC = Vector2(RectTransform::Of(s.lensMask->object())->worldCenter());
    EXPECT_FALSE(near(at(lensC), kPanel));
    // The square is about 160 pixels wide, so this point is some 109 pixels from the centre, well
    // outside the circle's radius of 80. The panel shows here only if the mask cuts the picture.
    EXPECT_TRUE(near(at({lens[0].x + 3, lens[0].y + 3}), kPanel));
    // The title's glyphs are dark ink somewhere on its line.
    int ink = 0;
    const auto title = corners(s.panel);
    // Counts ink pixels over the panel's whole width, in a band 20 to 60 pixels below its top
    // edge. A count avoids tying the test to exact glyph positions.
    for (int x = static_cast<int>(title[0].x); x < static_cast<int>(title[2].x); ++x)
        for (int y = static_cast<int>(title[2].y) - 60; y < static_cast<int>(title[2].y) - 20; ++y)
            ink += near(at({static_cast<float>(x), static_cast<float>(y)}), kInk) ? 1 : 0;
    EXPECT_GT(ink, 200);
    EXPECT_NEAR(s.stick->Direction().magnitude(), 1.0f, 0.3f);
}

} // namespace
