/*
 * Examines the draw list that UI canvases produce, without comparing rendered images: vertex
 * colours show the order, batches show masks and textures, and positions show projection.
 * DrawCanvases walks the canvases in draw order and appends their quads to the current Canvas2D,
 * where later entries cover earlier ones. Other tests ask Canvas::DrawOrder and
 * EventSystem::current directly, since both follow the live hierarchy and must react at once to
 * moves, disabling and destruction. One quad gives four vertices, which the index arithmetic below
 * relies on.
 */
#include "UITestUtil.h"

#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInputModule.h"
#include "engine/ui/UIModule.h"

#include <type_traits>

namespace uitest {
namespace {

// Instantiate copies components through their copy constructors.
static_assert(std::is_copy_constructible_v<Canvas> && std::is_copy_constructible_v<CanvasScaler> &&
              std::is_copy_constructible_v<GraphicRaycaster> && std::is_copy_constructible_v<RectTransform> &&
              std::is_copy_constructible_v<Image> && std::is_copy_constructible_v<RawImage> &&
              std::is_copy_constructible_v<Text> && std::is_copy_constructible_v<Mask> &&
              std::is_copy_constructible_v<Button> && std::is_copy_constructible_v<GridLayoutGroup> &&
              std::is_copy_constructible_v<EventSystem> && std::is_copy_constructible_v<UIInputModule> &&
              std::is_copy_constructible_v<Joystick>);

class DrawTest : public UITest {
protected:
    // Clears before drawing, so counts belong to a single pass. The result is a reference to the
    // current canvas and not a snapshot: finish reading it before calling this again, because the
    // next call replaces the contents.
    Canvas2D& Drawn() {
        Canvas2D& c = Canvas2D::Current();
        c.Clear();
        UIModule::DrawCanvases();
        return c;
    }
};

TEST_F(DrawTest, CanvasesDrawBySortingOrderAndChildrenOverParents) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", 1);
    Image* a = MakeImage("A", top, {0, 0}, {0, 0}, {10, 10});
    a->color = Color::red;
    Image* b = MakeImage("B", bottom, {0, 0}, {0, 0}, {10, 10});
    b->color = Color::green;
    Image* child = MakeImage("Child", b, {0, 0}, {0, 0}, {5, 5});
    child->color = Color::blue;

    const Canvas2D& c = Drawn();
    // Three images of four vertices each. The lower canvas comes first with its parent image at 0
    // and the child at 4, and the canvas of order 5 follows at 8, though it was created first.
    ASSERT_EQ(c.vertices().size(), 12u);
    EXPECT_EQ(c.vertices()[0].color, Color32(Color::green));
    EXPECT_EQ(c.vertices()[4].color, Color32(Color::blue));
    EXPECT_EQ(c.vertices()[8].color, Color32(Color::red));

    // Two different ways to hide a canvas, one through its object and one through the component.
    // Both have to work for the list to come out empty.
    top->object()->SetActive(false);
    bottom->SetEnabled(false);
    EXPECT_TRUE(Drawn().vertices().empty());
}

TEST_F(DrawTest, CanvasesOfOneOrderDrawInHierarchyOrderWhateverOrderTheyWoke) {
    Object* holder = Object::Create("Holder");
    // Created in the opposite order to the one expected, so a list sorted by creation would fail
    // the first check.
    Canvas* late = MakeCanvas("Late");
    Canvas* early = MakeCanvas("Early");
    late->transform()->SetParent(holder->transform());
    early->transform()->SetAsFirstSibling();
    const auto order = [] {
        std::vector<std::string> names;
        for (Canvas* c : Canvas::DrawOrder()) names.push_back(c->object()->name());
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"Early", "Late"}));
    // As a root object Late still comes after Early, so leaving the holder changes nothing. The
    // order turns only when Early moves to the end of the roots.
    late->transform()->SetParent(nullptr);
    EXPECT_EQ(order(), (std::vector<std::string>{"Early", "Late"}));
    early->transform()->SetAsLastSibling();
    EXPECT_EQ(order(), (std::vector<std::string>{"Late", "Early"}));
    // Gone from drawing at once: destroyed, or under an inactive object.
    Object::Destroy(late->object());
    EXPECT_EQ(order(), (std::vector<std::string>{"Early"}));
    // Early is active itself and is hidden purely by its parent. Switching the holder back on must
    // restore it without any change to the canvas.
    early->transform()->SetParent(holder->transform());
    holder->SetActive(false);
    EXPECT_TRUE(order().empty());
    holder->SetActive(true);
    EXPECT_EQ(order(), (std::vector<std::string>{"Early"}));
    Step();
    EXPECT_EQ(order(), (std::vector<std::string>{"Early"})) << "the destroyed one freed at the end of the frame";
}

TEST_F(DrawTest, TheFirstEnabledEventSystemInHierarchyOrderIsCurrent) {
    // Again created in reverse, so hierarchy position and not age has to decide.
    EventSystem* second = MakeEventSystem();
    EventSystem* first = MakeEventSystem();
    first->transform()->SetAsFirstSibling();
    EXPECT_EQ(EventSystem::current(), first);
    first->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), second);
    // With the first system disabled and the second destroyed none is left, even though the frame
    // has not ended and the destroyed object is not yet freed.
    Object::Destroy(second->object());
    EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(DrawTest, MaskedChildrenSitBetweenPushAndPop) {
    Canvas* canvas = MakeCanvas("C");
    Image* lens = MakeImage("Mask", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    lens->object()->AddComponent<Mask>()->showMaskGraphic = false;
    // Zero alpha together with showMaskGraphic = false leaves the mask nothing visible to draw, so
    // the single Color batch belongs to the child.
    lens->color = Color(1, 1, 1, 0);
    MakeImage("Inside", lens, {0.5f, 0.5f}, {0, 0}, {200, 200});
    const Canvas2D& c = Drawn();
    ASSERT_EQ(c.batches().size(), 3u);
    EXPECT_EQ(c.batches()[0].pass, Canvas2D::Pass::MaskPush);
    EXPECT_EQ(c.batches()[1].pass, Canvas2D::Pass::Color);
    // The child is drawn under one mask and so tests against stencil value 1. The closing pop
    // brings the depth back to 0, without which later drawing would stay masked.
    EXPECT_EQ(c.batches()[1].stencilRef, 1);
    EXPECT_EQ(c.batches()[2].pass, Canvas2D::Pass::MaskPop);
    // The stencil shape ignores the hidden graphic's own alpha.
    EXPECT_EQ(c.vertices()[0].color.a, 255);
    EXPECT_EQ(c.maskDepth(), 0);
}

TEST_F(DrawTest, WorldSpaceNameTagFacesTheMainCamera) {
    Object* camObject = Object::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>();

    Object* tag = Object::Create("NameTag");
    tag->transform()->SetPosition({0, 0, 20});
    tag->transform()->SetLocalScale({0.07f, 0.07f, 0.07f});
    auto* canvas = tag->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    // At a scale of 0.07 the tag measures 280 * 0.07 = 19.6 by 76 * 0.07 = 5.32 world units, at a
    // distance of 20 from the camera.
    RectTransform::Of(tag)->SetSizeDelta({280, 76});
    Object* bg = Object::Create("BG", tag->transform());
    auto* img = bg->AddComponent<Image>();
    img->rectTransform()->Stretch();
    img->raycastTarget = false;

    const Canvas2D& c = Drawn();
    ASSERT_EQ(c.vertices().size(), 4u);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : c.vertices()) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    // Centred on the screen, narrower than it, wider than a few pixels.
    EXPECT_NEAR((minX + maxX) * 0.5f, 640.0f, 1.0f);
    EXPECT_GT(maxX - minX, 20.0f);
    EXPECT_LT(maxX - minX, 1280.0f);
    // Never hit by pointers.
    EXPECT_EQ(EventSystem::Raycast({640, 360}), nullptr);
    // Below every overlay, whatever the sorting orders.
    canvas->sortingOrder = 50;
    // The order of -5 is far below the tag's 50, yet the overlay's quad must come second, at
    // vertices 4 to 7. Sorting order compares canvases within a render mode, not across the two.
    Canvas* hud = MakeCanvas("Hud", -5);
    MakeImage("Bar", hud, {0, 0}, {0, 0}, {10, 10})->color = Color::red;
    const Canvas2D& both = Drawn();
    ASSERT_EQ(both.vertices().size(), 8u);
    EXPECT_EQ(both.vertices()[4].color, Color32(Color::red));
    // Remove the overlay and let the frame end, so the last check sees an empty list only if the
    // tag itself is left out.
    Object::Destroy(hud->object());
    Step();

    // Behind the camera: not drawn.
    tag->transform()->SetPosition({0, 0, -20});
    EXPECT_TRUE(Drawn().vertices().empty());
}

TEST_F(DrawTest, TextIsDrawnFromTheFontAtlas) {
    Canvas* canvas = MakeCanvas("C", 0, {1080, 1920}, 1.0f);
    Object* o = Object::Create("Label", canvas->transform());
    auto* t = o->AddComponent<Text>();
    t->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 120});
    t->text = "FIRE";
    t->fontSize = 46;
    const Canvas2D& c = Drawn();
    // The glyphs share the font's atlas texture and therefore fit in one batch. Four letters make
    // four quads of two triangles, so 4 * 6 = 24 indices.
    ASSERT_EQ(c.batches().size(), 1u);
    EXPECT_EQ(c.batches()[0].texture, t->mainTexture());
    EXPECT_EQ(c.batches()[0].indexCount, 4u * 6u);
    EXPECT_GT(UIModule::Current().lastTriangleCount(), 0);
}

} // namespace
} // namespace uitest
