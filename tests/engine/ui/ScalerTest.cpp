/*
 * Checks the scale a canvas takes from the screen size, first as a plain calculation and then on a
 * live canvas. ScaleWithScreenSize is tried over a table of screens, reference sizes and match
 * values. The second test follows that scale into the canvas rect, its world corners and a change
 * of screen size.
 */
#include "UITestUtil.h"

#include <cmath>

namespace uitest {
namespace {

// A match of 0 uses only the width ratio and 1 only the height ratio; values between blend the
// two.
struct ScaleCase {
    Vector2 screen, reference;
    float match;
    float expected;
};

// Halfway, the blend is the geometric mean of the ratios. For 1280 x 720 against 1080 x 1920 that
// is sqrt(1.185 * 0.375), about 0.667, where a plain average would give 0.78.
TEST(CanvasScaler, BlendsWidthAndHeightInLogSpace) {
    const ScaleCase cases[] = {
        // Landscape desktop window.
        {{1280, 720}, {1080, 1920}, 1.0f, 720.0f / 1920.0f},
        {{1280, 720}, {1920, 1080}, 1.0f, 720.0f / 1080.0f},
        {{1280, 720}, {1920, 1080}, 0.5f, 2.0f / 3.0f},  // both ratios are 2/3
        {{1280, 720}, {1080, 1920}, 0.5f, std::sqrt((1280.0f / 1080.0f) * (720.0f / 1920.0f))},
        {{1280, 720}, {1080, 1920}, 0.0f, 1280.0f / 1080.0f},
        // Portrait phone.
        {{720, 1280}, {1080, 1920}, 1.0f, 1280.0f / 1920.0f},
        {{720, 1280}, {1920, 1080}, 1.0f, 1280.0f / 1080.0f},
        {{720, 1280}, {1920, 1080}, 0.5f, std::sqrt((720.0f / 1920.0f) * (1280.0f / 1080.0f))},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(c.screen, c.reference, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " ref " << c.reference.x << "x" << c.reference.y << " m " << c.match;
    // A zero reference size falls back to a scale of 1 instead of dividing by zero.
    EXPECT_FLOAT_EQ(CanvasScaler::ScaleWithScreenSize({1280, 720}, {0, 0}, 1.0f), 1.0f);
}

TEST_F(UITest, OverlayCanvasCoversTheScreenInCanvasUnits) {
    Object* ui = Object::Create("UI");
    // The offset parent is there to show that it does not shift the canvas.
    ui->transform()->SetPosition({50, 60, 0});
    Canvas* canvas = MakeCanvas("HUD", 0, {1080, 1920}, 1.0f);
    canvas->transform()->SetParent(ui->transform(), false);
    Canvas::ForceUpdateCanvases();

    const float s = 720.0f / 1920.0f;
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-6f);
    const Rect r = RectTransform::Of(canvas->object())->rect();
    // 1280 / 0.375 is about 3413 units, wider than the reference, because only the height is
    // matched.
    EXPECT_NEAR(r.width, 1280.0f / s, 1e-2f);
    EXPECT_NEAR(r.height, 1920.0f, 1e-2f);
    // World space is screen pixels whatever the parent's pose.
    const auto corners = RectTransform::Of(canvas->object())->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 1280.0f, 1e-2f);
    EXPECT_NEAR(corners[2].y, 720.0f, 1e-2f);

    // A new screen size is picked up by the next layout pass.
    Screen::SetSize(720, 1280);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), 1280.0f / 1920.0f, 1e-6f);
    EXPECT_NEAR(RectTransform::Of(canvas->object())->GetWorldCorners()[2].x, 720.0f, 1e-2f);
}

} // namespace
} // namespace uitest
