/*
 * Covers the event a button raises and the button's behaviour around it, from listener lists up to
 * a tap on an instantiated screen. UIEvent keeps scene-bound listeners apart from those added at
 * run time, and the two kinds differ in call order, removal and what happens on Instantiate. Scene
 * bindings are remapped to the copied components, whereas a listener added to a copy stays with
 * that copy. The pointer tests need an EventSystem besides the canvas before they send presses.
 */
#include "UITestUtil.h"

#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"

#include <string>

namespace uitest {
namespace {

// Counts its calls, so a test can tell which component a binding reached, the original or the
// copy.
class Target final : public Component {
public:
    int calls = 0;
    void Fire() { ++calls; }
};

TEST(UIEvent, SceneBoundListenersRunFirstAndSurviveRemoveAll) {
    UIEvent e;
    std::string order;
    // The scene listener is added between the other two yet runs before both, so the order is
    // "Sab" and not "aSb". Within the run-time list, the order of adding holds.
    const auto a = e.AddListener([&] { order += "a"; });
    e.AddSceneListener([&] { order += "S"; });
    e.AddListener([&] { order += "b"; });
    e.Invoke();
    EXPECT_EQ(order, "Sab");

    e.RemoveListener(a);
    e.RemoveListener(12345); // unknown: ignored
    order.clear();
    e.Invoke();
    EXPECT_EQ(order, "Sb");

    e.RemoveAllListeners();
    order.clear();
    e.Invoke();
    EXPECT_EQ(order, "S");
    EXPECT_EQ(e.sceneListenerCount(), 1);
    EXPECT_EQ(e.listenerCount(), 0);
}

TEST(UIEvent, ListenersChangedWhileRunningWaitForTheNextInvoke) {
    UIEvent e;
    int later = 0;
    // The listener adds another one on each run. The first Invoke must not reach the new entry,
    // and the second runs just the one added before it, so the count is 1 although two have been
    // added by then.
    e.AddListener([&] { e.AddListener([&] { ++later; }); });
    e.Invoke();
    EXPECT_EQ(later, 0);
    e.Invoke();
    EXPECT_EQ(later, 1);
}

TEST_F(UITest, SceneBindingToADestroyedTargetDoesNothing) {
    Object* o = Object::Create("GameModeManager");
    auto* target = o->AddComponent<Target>();
    UIEvent e;
    e.AddSceneListener(target, &Target::Fire);
    e.Invoke();
    EXPECT_EQ(target->calls, 1);
    // Destroy leaves the object to be freed at the end of the frame, so this Invoke meets a target
    // already marked as destroyed, and Step then lets the frame finish.
    Object::Destroy(o);
    e.Invoke(); // no crash, no call
    Step();
}

TEST_F(UITest, InstantiatedButtonsKeepTheirSceneBindings) {
    Canvas* canvas = MakeCanvas("C");
    Image* img = MakeImage("Btn", canvas, {0, 0}, {0, 0}, {100, 100});
    auto* button = img->object()->AddComponent<Button>();
    auto* target = img->object()->AddComponent<Target>();
    // Target and button sit on the same object, so Instantiate copies both and can redirect the
    // binding to the copied Target. A binding left on the original would raise target->calls
    // instead.
    button->onClick.AddSceneListener(target, &Target::Fire);

    Object* copy = Object::Instantiate(img->object(), canvas->transform());
    auto* copyButton = copy->GetComponent<Button>();
    auto* copyTarget = copy->GetComponent<Target>();
    ASSERT_NE(copyButton, nullptr);
    EXPECT_EQ(copyButton->targetGraphic.get(), copy->GetComponent<Image>());
    copyButton->onClick.Invoke();
    // The binding points into the copy, like the target graphic.
    EXPECT_EQ(copyTarget->calls, 1);
    EXPECT_EQ(target->calls, 0);
}

TEST_F(UITest, PressTintShowsWhileHeld) {
    Canvas* canvas = MakeCanvas("C");
    Image* img = MakeImage("Btn", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* button = img->object()->AddComponent<Button>();
    EventSystem* es = MakeEventSystem();
    EXPECT_EQ(img->drawColor(), Color::white);
    Down(es, {640, 360});
    // The tint multiplies the image's colour. As the image is white, the drawn colour equals the
    // tint itself, and returns to white on release.
    EXPECT_EQ(img->drawColor(), button->pressedTint);
    Up(es, {640, 360});
    EXPECT_EQ(img->drawColor(), Color::white);
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

TEST_F(UITest, CanvasTemplatesInstantiateIntoWorkingScreens) {
    Object* templ = Object::CreateTemplate("Popup");
    auto* canvas = templ->AddComponent<Canvas>();
    canvas->sortingOrder = 40;
    auto* scaler = templ->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    templ->AddComponent<GraphicRaycaster>();
    Object* btnObject = Object::Create("OkBtn", templ->transform());
    auto* img = btnObject->AddComponent<Image>();
    img->rectTransform()->Place({1, 0}, {-30, 30}, {240, 90});
    auto* button = btnObject->AddComponent<Button>();
    button->targetGraphic = img;
    EXPECT_EQ(EventSystem::Raycast({1260, 20}), nullptr); // templates are never hit

    Object* popup = Object::Instantiate(templ);
    int clicks = 0;
    // The listener goes on the copy alone, so the template's button still counts none at the end.
    popup->transform()->Find("OkBtn")->object()->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    EventSystem* es = MakeEventSystem();
    // 240 x 90 units at 2/3 pixel per unit, 20 pixels in from the lower-right corner.
    Tap(es, {1280 - 20 - 10, 20 + 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->onClick.listenerCount(), 0);
}

} // namespace
} // namespace uitest
