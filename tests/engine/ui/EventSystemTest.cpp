/*
 * Follows pointers from the raycast to the handlers that receive them. A raycast picks the topmost
 * target in reverse draw order, and the event then climbs from the hit object to a handler above
 * it. The pressed object is remembered per pointer id, so drag and release go back to it wherever
 * the pointer is, while move goes to what lies underneath. Most tests send Down, MoveTo and Up
 * straight to an EventSystem, and the last one goes through Input and the frame loop instead.
 * Expected positions assume a screen of 1280 x 720 with the origin at the lower left.
 */
#include "UITestUtil.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Joystick.h"

#include <string>
#include <vector>

namespace uitest {
namespace {

// Records every pointer notification it gets as "<object>:<event>".
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IDragHandler,
                       public IPointerMoveHandler,
                       public IPointerExitHandler {
public:
    // Belongs to the fixture, so several recorders can write to one list and the order between
    // objects is kept. While it is null, notes are dropped.
    std::vector<std::string>* log = nullptr;
    std::vector<Vector2> dragDeltas;
    // Starts at a value no test expects, so reading zero later proves that a press wrote it.
    Vector2 downDelta{-1, -1};

    void OnPointerDown(PointerEventData& e) override {
        downDelta = e.delta;
        Note("down");
    }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnDrag(PointerEventData& e) override {
        dragDeltas.push_back(e.delta);
        Note("drag");
    }
    void OnPointerMove(PointerEventData&) override { Note("move"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }

private:
    void Note(const char* what) {
        if (log) log->push_back(object()->name() + ":" + what);
    }
};

class EventTest : public UITest {
protected:
    // The recorder goes on the same object as the given component, since that is where the event
    // system looks for handlers.
    Recorder* Record(Component* c) {
        auto* r = c->object()->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    Button* MakeButton(const std::string& name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
        Image* img = MakeImage(name, parent, anchor, pos, size);
        auto* b = img->object()->AddComponent<Button>();
        b->targetGraphic = img;
        return b;
    }

    // Shared by the recorders of one test. Clear it between phases to compare them separately.
    std::vector<std::string> log;
};

TEST_F(EventTest, HigherSortingOrderWinsAndLaterSiblingsDrawOnTop) {
    Canvas* low = MakeCanvas("Low", 5);
    Canvas* high = MakeCanvas("High", 9);
    Canvas* mid = MakeCanvas("Mid", 7);
    Image* a = MakeImage("A", low, {0.5f, 0.5f}, {0, 0}, {200, 200});
    Image* b = MakeImage("B", high, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image* c = MakeImage("C", mid, {0.5f, 0.5f}, {0, 0}, {150, 150});
    const Vector2 center{640, 360};

    EXPECT_EQ(EventSystem::Raycast(center), b->object());
    // The squares share a centre and reach 100, 75 and 50 pixels from it. At 60 the point has left
    // B but not C, at 90 it is in A alone, and at 110 it is outside all three.
    EXPECT_EQ(EventSystem::Raycast(center + Vector2(60, 0)), c->object());
    EXPECT_EQ(EventSystem::Raycast(center + Vector2(90, 0)), a->object());
    EXPECT_EQ(EventSystem::Raycast(center + Vector2(110, 0)), nullptr);

    // Inactive canvases, canvases without a raycaster and non-target graphics are not hit.
    high->object()->SetActive(false);
    EXPECT_EQ(EventSystem::Raycast(center), c->object());
    // Destroying just the raycaster takes the canvas out of hit testing at once, with no Step in
    // between, although its image still exists.
    Object::Destroy(mid->GetComponent<GraphicRaycaster>());
    EXPECT_EQ(EventSystem::Raycast(center), a->object());
    a->raycastTarget = false;
    EXPECT_EQ(EventSystem::Raycast(center), nullptr);

    // Within a canvas: pre-order, so a later sibling (and a child over its parent) is on top.
    Image* first = MakeImage("First", low, {0, 0}, {0, 0}, {100, 100});
    Image* second = MakeImage("Second", low, {0, 0}, {50, 0}, {100, 100});
    Image* child = MakeImage("Child", first, {0, 0}, {0, 0}, {40, 40});
    // First spans x 0 to 100 and Second 50 to 150, so 75 is in both and sibling order decides. The
    // point (20, 20) lies in First and its child, and the child wins.
    EXPECT_EQ(EventSystem::Raycast({75, 50}), second->object());
    EXPECT_EQ(EventSystem::Raycast({20, 20}), child->object());
    first->transform()->SetAsLastSibling();
    EXPECT_EQ(EventSystem::Raycast({75, 50}), first->object());
}

TEST_F(EventTest, EqualSortingOrdersGoByHierarchy) {
    Canvas* one = MakeCanvas("One", 3);
    Canvas* two = MakeCanvas("Two", 3);
    MakeImage("A", one, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image* b = MakeImage("B", two, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // Later in the hierarchy means drawn later and hit first: One leads the draw order, so Two is
    // on top.
    EXPECT_EQ(EventSystem::Raycast({640, 360}), b->object());
    std::vector<Canvas*> order = Canvas::DrawOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], one);
}

TEST_F(EventTest, HitBubblesToTheNearestButton) {
    Canvas* canvas = MakeCanvas("C");
    Button* button = MakeButton("Play", canvas, {0.5f, 0.5f}, {0, 0}, {300, 120});
    Image* icon = MakeImage("Icon", button, {0, 0.5f}, {10, 0}, {80, 80});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EventSystem* es = MakeEventSystem();

    const Vector2 onIcon = ScreenCenter(icon);
    // Confirms that the icon really is the object hit. Otherwise the click below could come from
    // the button's own image and prove nothing about bubbling.
    ASSERT_EQ(EventSystem::Raycast(onIcon), icon->object());
    Tap(es, onIcon);
    EXPECT_EQ(clicks, 1);
    // The button spans x 490 to 790 and the icon 500 to 580, so 740 hits the button's image
    // directly.
    Tap(es, ScreenCenter(button) + Vector2(100, 0));
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventTest, DimLayerWithoutHandlersSwallowsPointers) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 10);
    Button* behind = MakeButton("Behind", back, {0.5f, 0.5f}, {0, 0}, {200, 200});
    int clicks = 0;
    behind->onClick.AddListener([&] { ++clicks; });
    Image* dim = MakeImage("Dim", front, {0, 0}, {0, 0}, {0, 0});
    dim->rectTransform()->Stretch();
    dim->color = Color(0, 0, 0, 0); // invisible, still a target
    EventSystem* es = MakeEventSystem();

    // The hit is the dim image, and the search for a handler climbs its own ancestors. It does not
    // continue with the canvas behind, so the button there gets nothing until the layer is
    // switched off.
    Tap(es, {640, 360});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(es->IsPointerOverGameObject() == false); // the touch has ended
    dim->object()->SetActive(false);
    Tap(es, {640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, ClickNeedsDownAndUpOnTheSameButtonWithTheSamePointer) {
    Canvas* canvas = MakeCanvas("C");
    Button* left = MakeButton("Left", canvas, {0, 0.5f}, {100, 0}, {200, 200});
    Button* right = MakeButton("Right", canvas, {1, 0.5f}, {-100, 0}, {200, 200});
    int l = 0, r = 0;
    left->onClick.AddListener([&] { ++l; });
    right->onClick.AddListener([&] { ++r; });
    EventSystem* es = MakeEventSystem();
    const Vector2 pl = ScreenCenter(left), pr = ScreenCenter(right);

    Down(es, pl);
    Up(es, pr); // slid off onto the other button
    EXPECT_EQ(l + r, 0);
    // No click, but the release still has to end the press on the left button, or it would stay
    // tinted.
    EXPECT_FALSE(left->isPressed());

    Down(es, pl, 0);
    // Pointer 1 never went down, so its release has no press to finish. The press of pointer 0
    // survives and turns into a click when that pointer lifts.
    Up(es, pl, 1); // another finger lifting there is not this press
    EXPECT_EQ(l, 0);
    Up(es, pl, 0);
    EXPECT_EQ(l, 1);

    left->SetInteractable(false);
    Tap(es, pl);
    EXPECT_EQ(l, 1);
    // Being disabled shows in the tint as well as in the ignored tap.
    EXPECT_EQ(left->targetGraphic->tint(), left->disabledTint);
}

TEST_F(EventTest, UpAndDragGoToThePressedObjectWherever) {
    Canvas* canvas = MakeCanvas("C");
    Image* a = MakeImage("A", canvas, {0, 0}, {0, 0}, {100, 100});
    Image* b = MakeImage("B", canvas, {1, 1}, {0, 0}, {100, 100});
    Recorder* ra = Record(a);
    Record(b);
    EventSystem* es = MakeEventSystem();

    Down(es, {50, 50});
    MoveTo(es, {60, 55});
    MoveTo(es, {1250, 700}); // over B now
    Up(es, {1250, 700});
    // Move is sent to the object under the pointer, before drag, which stays with the pressed A
    // even over B. The release also goes to A, and no click follows because the pointer is no
    // longer over it.
    const std::vector<std::string> expected = {"A:down", "A:move", "A:drag", "B:move", "A:drag", "A:up"};
    EXPECT_EQ(log, expected);
    // A new touch has no earlier position, so its delta is zero. Drag deltas are steps since the
    // previous event: (60, 55) - (50, 50) = (10, 5), then (1250, 700) - (60, 55) = (1190, 645).
    EXPECT_EQ(ra->downDelta, Vector2::zero);
    ASSERT_EQ(ra->dragDeltas.size(), 2u);
    EXPECT_EQ(ra->dragDeltas[0], Vector2(10, 5));
    EXPECT_EQ(ra->dragDeltas[1], Vector2(1190, 645));
}

TEST_F(EventTest, ExitFiresForAHoveringMouseOnly) {
    Canvas* canvas = MakeCanvas("C");
    Image* scene = MakeImage("Scene", canvas, {0, 0}, {0, 0}, {0, 0});
    scene->rectTransform()->Stretch();
    Image* panel = MakeImage("Panel", canvas, {1, 0}, {0, 0}, {300, 300});
    Record(scene);
    EventSystem* es = MakeEventSystem();
    const int mouse = -1;

    es->Process({mouse, PointerInput::Phase::Move, {100, 100}, false});
    es->Process({mouse, PointerInput::Phase::Move, {110, 100}, false});
    // The panel covers the lower-right 300 x 300 pixels and has no recorder, so leaving the scene
    // is logged as an exit without a further move. The mouse still counts as over an object, with
    // no button held.
    es->Process({mouse, PointerInput::Phase::Move, ScreenCenter(panel), false});
    EXPECT_TRUE(es->IsPointerOverGameObject(mouse));
    std::vector<std::string> expected = {"Scene:move", "Scene:move", "Scene:exit"};
    EXPECT_EQ(log, expected);

    // A touch that ends over the scene sends no exit.
    log.clear();
    Tap(es, {100, 100}, 3);
    // Up comes before click when a press ends on the object where it began.
    expected = {"Scene:down", "Scene:up", "Scene:click"};
    EXPECT_EQ(log, expected);
}

TEST_F(EventTest, JoystickAndAHeldButtonAtOnce) {
    Canvas* canvas = MakeCanvas("C");
    Object* area = Object::Create("Joystick", canvas->transform());
    RectTransform::Of(area)->Place({0, 0}, {0, 0}, {500, 400});
    auto* stick = area->AddComponent<Joystick>();
    Button* fire = MakeButton("FireBtn", canvas, {1, 0}, {-60, 70}, {190, 190});
    int shots = 0;
    fire->onClick.AddListener([&] { ++shots; });
    EventSystem* es = MakeEventSystem();

    Down(es, {200, 150}, 0);         // the base jumps here
    Down(es, ScreenCenter(fire), 1); // second finger holds the button
    EXPECT_TRUE(fire->isPressed());
    // The offset is measured from where the finger went down, not from the middle of the area. At
    // 240 pixels, twice the radius of 120, the value is clamped to 1 and does not reach 2.
    MoveTo(es, {200 + 240, 150}, 0); // twice the radius to the right
    EXPECT_NEAR(stick->Horizontal(), 1.0f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-4f);
    EXPECT_EQ(es->pressedPointerCount(), 2);
    // Lifting pointer 1 completes the button's click and must leave pointer 0 alone, so the stick
    // keeps its direction until its own finger goes up.
    Up(es, ScreenCenter(fire), 1);
    EXPECT_EQ(shots, 1);
    EXPECT_NEAR(stick->Direction().x, 1.0f, 1e-4f); // still held
    Up(es, {440, 150}, 0);
    EXPECT_EQ(stick->Direction(), Vector2::zero);
}

TEST_F(EventTest, DisablingTheEventSystemReleasesHeldPointers) {
    Canvas* canvas = MakeCanvas("C");
    Button* b = MakeButton("B", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    EventSystem* es = MakeEventSystem();
    Down(es, {640, 360});
    EXPECT_TRUE(b->isPressed());
    // A disabled system gets no more releases to pass on, so it has to let go of held objects
    // itself, or the button would stay pressed for good.
    es->SetEnabled(false);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(EventSystem::current(), nullptr);
}

} // namespace
} // namespace uitest

#include "engine/ui/UIPaths.h"

namespace uitest {
namespace {

TEST_F(EventTest, ScriptedTapsFindButtonsByPath) {
    Object* ui = Object::Create("UI");
    Canvas* home = MakeCanvas("HomeCanvas", 0, {1920, 1080}, 1.0f);
    home->transform()->SetParent(ui->transform(), false);
    Object* bar = Object::Create("BottomBar", home->transform());
    RectTransform::Of(bar)->Place({0.5f, 0}, {0, 40}, {900, 160});
    Button* play = MakeButton("PlayButton", RectTransform::Of(bar), {1, 0.5f}, {-20, 0}, {240, 120});
    int clicks = 0;
    play->onClick.AddListener([&] { ++clicks; });
    EventSystem* es = MakeEventSystem();

    const auto p = UIPaths::ScreenPoint("UI/HomeCanvas/BottomBar/PlayButton");
    ASSERT_TRUE(p.has_value());
    // The bar is 900 units wide and centred, so its right edge is 450 right of the middle. Less
    // the margin of 20 and half the button's 240 that leaves 310 units, or about 206.7 pixels at
    // 2/3, giving x near 846.7.
    EXPECT_NEAR(p->x, 640.0f + (450.0f - 20.0f - 120.0f) * 2.0f / 3.0f, 1e-2f);
    // The bar starts 40 units up and the button sits at half its height of 160, so 120 units
    // become 80 pixels.
    EXPECT_NEAR(p->y, (40.0f + 80.0f) * 2.0f / 3.0f, 1e-2f);
    Tap(es, *p);
    EXPECT_EQ(clicks, 1);

    EXPECT_FALSE(UIPaths::ScreenPoint("UI/HomeCanvas/Missing").has_value());
    EXPECT_FALSE(UIPaths::ScreenPoint("").has_value());
    bar->SetActive(false);
    EXPECT_FALSE(UIPaths::ScreenPoint("UI/HomeCanvas/BottomBar/PlayButton").has_value());
    // Find also returns inactive objects, whereas ScreenPoint gives no position for what cannot be
    // tapped.
    EXPECT_EQ(UIPaths::Find("UI/HomeCanvas/BottomBar/PlayButton"), play->object());
}

} // namespace
} // namespace uitest

#include "engine/input/Input.h"
#include "engine/ui/UIInputModule.h"

namespace uitest {
namespace {

TEST_F(EventTest, InputModuleFeedsTheFramesPointers) {
    Canvas* canvas = MakeCanvas("C");
    Button* b = MakeButton("B", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Object* o = Object::Create("EventSystem");
    o->AddComponent<EventSystem>();
    o->AddComponent<UIInputModule>();

    Input::FeedPointerDown(2, {640, 360});
    Input::FeedPointerUp(2, {650, 350});
    // Press and release arrived before the same frame, yet this Step delivers just the press and
    // the next one the release. The button is thus seen as held for a frame even by a very quick
    // tap. The release at (650, 350) is still inside the button, so it counts as a click.
    Step();
    EXPECT_TRUE(b->isPressed());
    Step();
    EXPECT_EQ(clicks, 1);

    // A touch that vanishes without its release (the finger left the screen on another app).
    Input::FeedPointerDown(5, {640, 360});
    Step();
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(5));
    // Pointer 5 never gets a release, so removing the event system has to end the press. That is a
    // cancellation and not a click, hence the count stays at 1.
    Object::Destroy(o);
    Step();
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace uitest
