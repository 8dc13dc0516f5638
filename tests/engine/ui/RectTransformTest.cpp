/*
 * Checks how anchors, pivots, offsets and canvas scale turn into world corners, and how screen
 * points map back into a rect. Most tests set up a rect and hand it to ExpectCorners, which runs
 * the layout before comparing. On a screen canvas world space is screen pixels, 1280 x 720 unless
 * a test resizes it. The last test covers a world-space canvas, whose object must stay where it
 * was.
 */
#include "UITestUtil.h"

namespace uitest {
namespace {

// Corner 0 is the lower left and corner 2 the upper right, which is enough for a rect that is not
// rotated. The layout pass comes first so that changes made just before the call are included.
void ExpectCorners(RectTransform* rt, Vector2 min, Vector2 max, const std::string& what) {
    Canvas::ForceUpdateCanvases();
    const auto c = rt->GetWorldCorners();
    EXPECT_NEAR(c[0].x, min.x, 1e-3f) << what;
    EXPECT_NEAR(c[0].y, min.y, 1e-3f) << what;
    EXPECT_NEAR(c[2].x, max.x, 1e-3f) << what;
    EXPECT_NEAR(c[2].y, max.y, 1e-3f) << what;
}

// The anchor serves as the pivot too, so position is the offset between matching points of the
// rect and the canvas. min and max are the expected corners in pixels.
struct PlaceCase {
    const char* name;
    Vector2 anchor, position, size;
    Vector2 min, max;
};

TEST_F(UITest, CornerAndEdgeAnchorsKeepToTheirSide) {
    Canvas* canvas = MakeCanvas("C");
    // For the upper right case, the right edge is 1280 - 10 = 1270 and the left edge 1270 - 100 =
    // 1170.
    const PlaceCase cases[] = {
        {"lower left", {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        {"upper right", {1, 1}, {-10, -20}, {100, 50}, {1170, 650}, {1270, 700}},
        {"top edge", {0.5f, 1}, {0, -5}, {200, 40}, {540, 675}, {740, 715}},
        {"right edge", {1, 0.5f}, {-8, 0}, {60, 60}, {1212, 330}, {1272, 390}},
        {"centre", {0.5f, 0.5f}, {100, -50}, {40, 20}, {720, 300}, {760, 320}},
    };
    for (const auto& c : cases) {
        Image* img = MakeImage(c.name, canvas, c.anchor, c.position, c.size);
        ExpectCorners(img->rectTransform(), c.min, c.max, c.name);
        EXPECT_EQ(img->rectTransform()->anchoredPosition(), c.position) << c.name;
    }
}

TEST_F(UITest, StretchWithInsetFollowsTheParent) {
    Canvas* canvas = MakeCanvas("C");
    Image* panel = MakeImage("Panel", canvas, {0, 0}, {10, 10}, {100, 100});
    Object* inner = Object::Create("Inner", panel->transform());
    RectTransform* rt = RectTransform::Of(inner);
    rt->Stretch(5);
    ExpectCorners(rt, {15, 15}, {105, 105}, "stretched");
    EXPECT_EQ(rt->offsetMin(), Vector2(5, 5));
    // offsetMax is measured from the parent's upper right corner, so an inset is negative there.
    EXPECT_EQ(rt->offsetMax(), Vector2(-5, -5));

    // The panel's lower left pivot stays at 10, 10, so it now ends at 210, 70 and the inner rect 5
    // short of that.
    panel->rectTransform()->SetSizeDelta({200, 60});
    ExpectCorners(rt, {15, 15}, {205, 65}, "after the parent grew");

    RectTransform* full = RectTransform::Of(Object::Create("Full", canvas->transform()));
    full->Stretch();
    ExpectCorners(full, {0, 0}, {1280, 720}, "whole canvas");
}

TEST_F(UITest, ScaledCanvasPlacesInCanvasUnits) {
    // 30 units become 20 pixels and 150 become 100, so the far edge is at 120.
    Canvas* canvas = MakeCanvas("C", 0, {1920, 1080}, 1.0f); // 2/3 of a pixel per unit
    Image* img = MakeImage("Btn", canvas, {0, 0}, {30, 30}, {150, 150});
    ExpectCorners(img->rectTransform(), {20, 20}, {120, 120}, "scaled");
    Image* corner = MakeImage("Corner", canvas, {1, 1}, {-30, -30}, {150, 150});
    ExpectCorners(corner->rectTransform(), {1160, 600}, {1260, 700}, "scaled upper right");
}

TEST_F(UITest, PivotChangesKeepTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas("C");
    Object* o = Object::Create("E", canvas->transform());
    RectTransform* rt = RectTransform::Of(o);
    rt->SetSizeDelta({100, 100});
    // The rect starts out anchored to the canvas centre, 640, 360. With its pivot there, changing
    // the pivot moves the body around that point and leaves the anchored position at zero.
    rt->SetPivot({0, 0});
    ExpectCorners(rt, {640, 360}, {740, 460}, "pivot lower left");
    rt->SetPivot({1, 1});
    ExpectCorners(rt, {540, 260}, {640, 360}, "pivot upper right");
    EXPECT_EQ(rt->anchoredPosition(), Vector2::zero);
}

TEST_F(UITest, SettingTheWorldPositionPutsThePivotAtAScreenPoint) {
    Canvas* canvas = MakeCanvas("C", 0, {1920, 1080}, 1.0f);
    Image* icon = MakeImage("Icon", canvas, {0.5f, 0.5f}, {0, 0}, {30, 30});
    icon->rectTransform()->SetPivot({0.5f, 0});
    icon->transform()->SetPosition({200, 100, 0});
    Canvas::ForceUpdateCanvases();
    const auto c = icon->rectTransform()->GetWorldCorners();
    // Corners 0 and 3 are the two ends of the bottom edge, so their midpoint is the pivot of {0.5,
    // 0}.
    EXPECT_NEAR((c[0].x + c[3].x) * 0.5f, 200.0f, 1e-3f);
    EXPECT_NEAR(c[0].y, 100.0f, 1e-3f);
    // Canvas units from the centre of the screen, which is 640 x 360 pixels.
    EXPECT_NEAR(icon->rectTransform()->anchoredPosition().x, (200.0f - 640.0f) * 1.5f, 1e-2f);
    EXPECT_NEAR(icon->rectTransform()->anchoredPosition().y, (100.0f - 360.0f) * 1.5f, 1e-2f);
}

TEST_F(UITest, ScreenResizeKeepsCornerOffsets) {
    Canvas* canvas = MakeCanvas("C");
    Image* img = MakeImage("Corner", canvas, {1, 1}, {-10, -10}, {50, 50});
    // Only the screen changes. The next layout must carry the corner along: 720 - 10 = 710 and
    // 1280 - 10 = 1270.
    Screen::SetSize(720, 1280);
    ExpectCorners(img->rectTransform(), {660, 1220}, {710, 1270}, "portrait");
}

TEST_F(UITest, ScreenPointToLocalPointFollowsRotationAndScale) {
    Canvas* canvas = MakeCanvas("C");
    Image* img = MakeImage("R", canvas, {0, 0}, {100, 100}, {40, 20});
    // Moves the pivot to the middle, so the rotation and scale below act around the rect's centre
    // and position() returns that centre.
    img->rectTransform()->SetPivot({0.5f, 0.5f});
    img->transform()->SetLocalEulerAngles({0, 0, 90});
    img->transform()->SetLocalScale({2, 2, 1});
    Canvas::ForceUpdateCanvases();
    const Vector3 pivot = img->transform()->position();
    Vector2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(img->rectTransform(), Vector2(pivot) + Vector2(0, 10), local));
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // Undoing the quarter turn brings the 10 pixel step up onto the local x axis, and undoing the
    // doubling makes it 5.
    EXPECT_NEAR(std::fabs(local.x), 5.0f, 1e-3f);
    // Turned and doubled, the 40 x 20 rect covers 40 x 80 pixels.
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(img->rectTransform(), Vector2(pivot) + Vector2(0, 39)));
    // The turned rect is 40 pixels wide, so it ends 20 from the pivot and 25 is outside.
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(img->rectTransform(), Vector2(pivot) + Vector2(25, 0)));
}

TEST_F(UITest, NewRectKeepsTheObjectWhereItIs) {
    // A name tag: a world-space canvas on a child of a bot, placed before the canvas is added.
    Object* bot = Object::Create("Bot1");
    bot->transform()->SetPosition({5, 0, 3});
    Object* tag = Object::Create("NameTag", bot->transform());
    tag->transform()->SetLocalPosition({0, 10, 0});
    tag->transform()->SetLocalScale({0.07f, 0.07f, 0.07f});
    auto* canvas = tag->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    RectTransform::Of(tag)->SetSizeDelta({280, 76});
    Canvas::ForceUpdateCanvases();
    // The bot's {5, 0, 3} plus the tag's local {0, 10, 0}. Adding the canvas and running the
    // layout must neither move nor rescale the tag.
    EXPECT_EQ(tag->transform()->position(), Vector3(5, 10, 3));
    EXPECT_EQ(tag->transform()->localScale(), Vector3(0.07f, 0.07f, 0.07f));
    EXPECT_EQ(RectTransform::Of(tag)->anchoredPosition(), Vector2(0, 10));
}

} // namespace
} // namespace uitest
