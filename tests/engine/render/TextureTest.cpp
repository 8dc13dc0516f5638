/*
 * Pins down how pixels are stored, sampled, encoded and copied between textures and render
 * targets, with results read back on the CPU. Pixel arrays run row by row from the bottom, so the
 * index is y * width + x throughout. Blit makes its destination the active render target, and
 * ReadPixels then reads from that target, so the two calls belong together in this order. The
 * active target and the pool of temporaries outlive a test, which is why tests clear the one and
 * hand back the others.
 */
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Texture2D, RowZeroIsTheBottomRowOfThePixels) {
    Texture2D t(3, 2, TextureFormat::RGBA32, false);
    t.SetPixel(0, 0, Color::red);
    t.SetPixel(2, 1, Color::blue);
    EXPECT_EQ(t.GetPixels32()[0], Color32(255, 0, 0, 255));
    // In a texture 3 wide, (2, 1) lands at 1 * 3 + 2 = 5, the last of six pixels.
    EXPECT_EQ(t.GetPixels32()[5], Color32(0, 0, 255, 255));
    EXPECT_EQ(t.GetPixel(0, 0), Color::red);
}

TEST(Texture2D, WrapModeDecidesReadsOutsideTheTexture) {
    Texture2D t(2, 1, TextureFormat::RGBA32, false);
    t.SetPixel(0, 0, Color::red);
    t.SetPixel(1, 0, Color::green);
    struct Case {
        TextureWrapMode mode;
        int x;
        Color expected;
    };
    // With width 2, Repeat takes x modulo 2, so -1 reads texel 1 and 2 reads texel 0. Clamp stops
    // at the nearest edge. Mirror repeats the edge texel before turning back, so 2 reads texel 1
    // and -1 reads texel 0.
    for (const Case& c : {Case{TextureWrapMode::Repeat, -1, Color::green}, Case{TextureWrapMode::Repeat, 2, Color::red},
                          Case{TextureWrapMode::Clamp, -5, Color::red}, Case{TextureWrapMode::Clamp, 9, Color::green},
                          Case{TextureWrapMode::Mirror, 2, Color::green}, Case{TextureWrapMode::Mirror, -1, Color::red}}) {
        t.wrapMode = c.mode;
        EXPECT_EQ(t.GetPixel(c.x, 0), c.expected) << static_cast<int>(c.mode) << " x=" << c.x;
    }
}

TEST(Texture2D, BilinearReadBlendsNeighbours) {
    Texture2D t(2, 1, TextureFormat::RGBA32, false);
    t.wrapMode = TextureWrapMode::Clamp;
    t.SetPixel(0, 0, Color::black);
    t.SetPixel(1, 0, Color::white);
    // Texel centres sit at (i + 0.5) / width, here 0.25 and 0.75. A read at 0.5 is halfway between
    // black and white, and one at 0.25 hits the black centre exactly, with no blend.
    EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 0.01f);
    EXPECT_NEAR(t.GetPixelBilinear(0.25f, 0.5f).r, 0.0f, 0.01f);
}

TEST(Texture2D, WrongPixelCountIsRefused) {
    Texture2D t(2, 2, TextureFormat::RGBA32, false);
    std::vector<Color32> three(3, Color32(1, 2, 3, 4));
    t.SetPixels32(three);
    // The whole array is refused, not copied in part: the first pixel still has its initial zeros
    // instead of (1, 2, 3, 4).
    EXPECT_EQ(t.GetPixels32()[0], Color32(0, 0, 0, 0));
}

TEST(Texture2D, PngRoundTripKeepsRowsAndBytes) {
    Texture2D t(2, 2, TextureFormat::RGBA32, false);
    t.SetPixel32(0, 0, {10, 20, 30, 255});
    t.SetPixel32(1, 1, {200, 100, 50, 128});
    const std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    // Starts at another size on purpose, since LoadImage has to resize the texture to the 2 x 2 of
    // the image. Checking opposite corners, indices 0 and 3, would expose a vertical flip, and the
    // alpha of 128 shows that colour is not premultiplied on the way.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 2);
    EXPECT_EQ(back.GetPixels32()[0], Color32(10, 20, 30, 255));
    EXPECT_EQ(back.GetPixels32()[3], Color32(200, 100, 50, 128));
    const uint8_t junk[4] = {1, 2, 3, 4};
    EXPECT_FALSE(back.LoadImage(junk));
    EXPECT_EQ(back.width(), 2) << "a failed load leaves the texture as it was";
}

TEST(NullDevice, BlitCopiesAtTheSameSizeAndAveragesWhenShrinking) {
    testkit::Harness h;
    auto src = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
    src->SetPixels32(std::vector<Color32>{{0, 0, 0, 255}, {200, 0, 0, 255}, {0, 200, 0, 255}, {200, 200, 0, 255}});
    src->Apply();

    auto same = RenderTexture::GetTemporary(2, 2);
    Graphics::Blit(src, same);
    EXPECT_EQ(RenderTexture::active(), same);
    Texture2D read(2, 2, TextureFormat::RGBA32, false);
    read.ReadPixels(Rect(0, 0, 2, 2), 0, 0);
    EXPECT_EQ(read.GetPixels32(), src->GetPixels32());

    auto one = RenderTexture::GetTemporary(1, 1);
    Graphics::Blit(src, one);
    Texture2D px(1, 1, TextureFormat::RGBA32, false);
    px.ReadPixels(Rect(0, 0, 1, 1), 0, 0);
    // The four source pixels average to red (0 + 200 + 0 + 200) / 4 = 100 and green (0 + 0 + 200 +
    // 200) / 4 = 100, while blue stays 0 and alpha 255.
    EXPECT_EQ(px.GetPixels32()[0], Color32(100, 100, 0, 255));
    // The last Blit left a temporary active, so it is deselected before both go back to the pool.
    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseTemporary(same);
    RenderTexture::ReleaseTemporary(one);
}

TEST(NullDevice, ReadPixelsClipsAndPlacesTheBlock) {
    testkit::Harness h;
    auto src = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src->SetPixel32(x, y, {static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 0, 255});
    auto rt = std::make_shared<RenderTexture>(4, 4, 0);
    Graphics::Blit(src, rt);
    Texture2D dst(3, 3, TextureFormat::RGBA32, false);
    // From (2, 2) a 3 x 3 block reaches past the target: only 2 x 2 arrive, at (1, 1).
    dst.ReadPixels(Rect(2, 2, 3, 3), 1, 1);
    // Colours encode their source position times ten: source (2, 2) arrives at (1, 1) as 20, 20
    // and source (3, 3) at (2, 2) as 30, 30. Pixel 0 lies outside the block and keeps its zeros.
    EXPECT_EQ(dst.GetPixels32()[1 * 3 + 1], Color32(20, 20, 0, 255));
    EXPECT_EQ(dst.GetPixels32()[2 * 3 + 2], Color32(30, 30, 0, 255));
    EXPECT_EQ(dst.GetPixels32()[0], Color32(0, 0, 0, 0));
    RenderTexture::SetActive(nullptr);
}

TEST(NullDevice, ScreenReadGivesTheMainCameraClearColour) {
    testkit::Harness h;
    Object* o = Object::Create("Cam");
    o->SetTag("MainCamera");
    Camera* c = o->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0, 1, 0, 1);
    // A frame has to run first, because the screen holds the camera's clear colour only after it
    // has been drawn.
    h.Step();
    int w = 0, hgt = 0;
    const std::vector<Color32> px = ScreenCapture::ReadScreen(w, hgt);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px[0], Color32(0, 255, 0, 255));
}

TEST(NullDevice, CameraRenderClearsItsTargetTexture) {
    testkit::Harness h;
    Object* o = Object::Create("Loupe");
    Camera* c = o->AddComponent<Camera>();
    // The disabled camera takes no part in normal frames, so the clear seen below comes from the
    // explicit Render() call. Index 63 is the last of the 8 x 8 pixels, which shows that the clear
    // reaches the far corner.
    c->SetEnabled(false);
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color::blue;
    c->targetTexture = std::make_shared<RenderTexture>(8, 8, 16);
    c->Render();
    EXPECT_EQ(c->targetTexture->cpuPixels()[63], Color32(0, 0, 255, 255));
}

TEST(RenderTexture, TemporariesAreReused) {
    auto a = RenderTexture::GetTemporary(16, 16);
    RenderTexture::ReleaseTemporary(a);
    auto b = RenderTexture::GetTemporary(16, 16);
    EXPECT_EQ(a, b);
    auto c = RenderTexture::GetTemporary(16, 16);
    EXPECT_NE(b, c) << "one in use is never handed out twice";
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(c);
}

TEST(Sprite, RectPivotAndBounds) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto s = Sprite::Create(tex, Rect(0, 0, 100, 100), {0.5f, 0.0f}, 100.0f);
    ASSERT_TRUE(s);
    // The pivot is given as a fraction of the rect but stored in pixels: 0.5 * 100 = 50. Bounds
    // are in world units, 100 pixels to one, and relative to the pivot, so a pivot on the bottom
    // edge puts the centre half a unit up.
    EXPECT_EQ(s->pivot(), Vector2(50, 0));
    EXPECT_EQ(s->bounds().size(), Vector3(1, 1, 0));
    EXPECT_EQ(s->bounds().center, Vector3(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(s->uvRect().width, 0.5f);
    EXPECT_EQ(Sprite::Create(nullptr), nullptr);
    // The rect asks for x from 150 to 250 in a texture 200 wide, leaving 50.
    EXPECT_EQ(Sprite::Create(tex, Rect(150, 0, 100, 100))->rect().width, 50.0f) << "clipped to the texture";
}

} // namespace
} // namespace engine
