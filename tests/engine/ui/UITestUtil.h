/*
 * Gives interface tests a fixture that builds canvases, images and an event system in code and
 * feeds pointer input straight to that event system. A test makes a canvas first, hangs images
 * under it, then sends presses at screen points such as those ScreenCenter returns. The screen
 * size is set through a static call, so it is put back to 1280 x 720 both before and after a test
 * to keep one test's size out of the next.
 */
#pragma once
// Small hand-built interface trees for the ui tests.

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace uitest {

using namespace engine;

class UITest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1280, 720); }
    void TearDown() override { Screen::SetSize(1280, 720); }

    // An overlay canvas with a raycaster; constant pixel size unless a reference is given.
    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, Vector2 reference = {}, float match = 0.0f) {
        Object* o = Object::Create(name);
        auto* canvas = o->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        // Only the x of the reference decides. The default is zero, so no scaler is added and
        // match has no effect.
        if (reference.x > 0) {
            auto* scaler = o->AddComponent<CanvasScaler>();
            scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
            scaler->referenceResolution = reference;
            scaler->matchWidthOrHeight = match;
        }
        o->AddComponent<GraphicRaycaster>();
        Canvas::ForceUpdateCanvases();
        return canvas;
    }

    // An image placed with anchor = pivot at `anchor`.
    Image* MakeImage(const std::string& name, Component* parent, Vector2 anchor, Vector2 position, Vector2 size) {
        Object* o = Object::Create(name, parent->transform());
        auto* img = o->AddComponent<Image>();
        img->rectTransform()->Place(anchor, position, size);
        return img;
    }

    EventSystem* MakeEventSystem() {
        Object* o = Object::Create("EventSystem");
        return o->AddComponent<EventSystem>();
    }

    void Down(EventSystem* es, Vector2 p, int id = 0) { es->Process({id, PointerInput::Phase::Down, p, true}); }
    void MoveTo(EventSystem* es, Vector2 p, int id = 0) { es->Process({id, PointerInput::Phase::Move, p, true}); }
    void Up(EventSystem* es, Vector2 p, int id = 0) { es->Process({id, PointerInput::Phase::Up, p, true}); }
    // Press and release fall on the same point with no world step between them.
    void Tap(EventSystem* es, Vector2 p, int id = 0) {
        Down(es, p, id);
        Up(es, p, id);
    }

    // Layout is refreshed first, because images may have been placed or the screen resized since
    // the canvas was made.
    static Vector2 ScreenCenter(Component* c) {
        Canvas::ForceUpdateCanvases();
        return Vector2(RectTransform::Of(c->object())->worldCenter());
    }

    World world;

    // Step(30) advances the world by half a second.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    }
};

} // namespace uitest
