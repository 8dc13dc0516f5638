// The scene image's gestures on the real player: what paints, what orbits, the gate, the pinch
// with the full-screen image present, and the route a lost pointer-up must not carry over.

#include "PaintWorld.h"
#include "VorliskPaint.h"
#include "VorliskPaintAccess.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

using namespace engine;
using Mode = VorliskPaint::Mode;

using paintworld::GestureWorld;

TEST(PaintGestureTest, RoutingTable) {
    struct Case {
        const char* what;
        bool open;
        Mode mode;
        Vector2 from, to; // from the body's chest
        bool paints, orbits;
    };
    const Vector2 body{0.0f, 0.0f};
    const Case cases[] = {
        {"closed: a drag on the body orbits", false, Mode::Paint, body, {300, 40}, false, true},
        {"closed: a drag beside it orbits", false, Mode::Paint, {-400, -25}, {-100, 25}, false, true},
        {"brush: begun on the body, sliding off, only paints", true, Mode::Paint, body, {400, 50}, true, false},
        {"brush: begun beside, crossing the body, only orbits", true, Mode::Paint, {-400, -25}, {400, 25}, false,
         true},
        {"eraser: begun on the body only paints", true, Mode::Erase, body, {0, 60}, true, false},
        {"eyedropper: begun beside never orbits", true, Mode::Eyedrop, {-400, -25}, {400, 25}, false, false},
        {"eyedropper: begun on the body never orbits", true, Mode::Eyedrop, body, {0, 60}, false, false},
    };
    for (const Case& c : cases) {
        GestureWorld w;
        if (c.open) w.Tap(w.GatePoint());
        ASSERT_EQ(w.paint->DrawingActive(), c.open) << c.what;
        VorliskPaintAccess::SetMode(*w.paint, c.mode);
        // The brush paints black and the eraser clears a black canvas back to white.
        VorliskPaintAccess::SetBrush(*w.paint, Color::black);
        if (c.mode == Mode::Erase)
            std::fill(VorliskPaintAccess::Canvas(*w.paint).begin(), VorliskPaintAccess::Canvas(*w.paint).end(),
                      Color32(0, 0, 0, 255));
        const int before = w.PaintedPixels();
        const float pitch = w.rig->pitch;
        const Vector2 b = w.Body();
        w.Drag(b + c.from, b + c.to);
        EXPECT_EQ(w.PaintedPixels() != before, c.paints) << c.what;
        EXPECT_EQ(w.rig->pitch != pitch, c.orbits) << c.what << ": pitch " << pitch << " -> " << w.rig->pitch;
        EXPECT_FALSE(VorliskPaintAccess::GestureActive(*w.paint)) << c.what << ": released";
        // One pick per press: the eyedropper hands back to the brush.
        if (c.open) {
            EXPECT_EQ(VorliskPaintAccess::Mode(*w.paint), c.mode == Mode::Eyedrop ? Mode::Paint : c.mode) << c.what;
        }
    }
}

TEST(PaintGestureTest, DragOrbitPitchStopsAtFiveAndEighty) {
    GestureWorld w;
    const Vector2 start{200.0f, 360.0f};
    w.Drag(start, start + Vector2(0.0f, -2000.0f));
    EXPECT_FLOAT_EQ(w.rig->pitch, 80.0f);
    w.Drag(start, start + Vector2(0.0f, 2000.0f));
    EXPECT_FLOAT_EQ(w.rig->pitch, 5.0f);
    // 50 pixels down from 5 is 0.22 x 50 = 11 degrees.
    w.Drag(start, start + Vector2(0.0f, -50.0f));
    EXPECT_NEAR(w.rig->pitch, 16.0f, 1e-4f);
}

TEST(PaintGestureTest, GateOpensAndClosesAndSwapsItsSprite) {
    GestureWorld w;
    // Without both sprites the gate keeps its image.
    EXPECT_EQ(w.gate->GetComponent<Image>()->sprite, nullptr);
    w.paint->gateOnSprite = Sprite::Create(std::make_shared<Texture2D>(4, 4));
    w.paint->gateOffSprite = Sprite::Create(std::make_shared<Texture2D>(4, 4));
    auto* img = w.gate->GetComponent<Image>();
    w.Tap(w.GatePoint());
    EXPECT_TRUE(w.paint->DrawingActive());
    EXPECT_EQ(img->sprite, w.paint->gateOnSprite);
    EXPECT_FALSE(VorliskPaintAccess::PaintColliders(*w.paint).empty());
    w.Tap(w.GatePoint());
    EXPECT_FALSE(w.paint->DrawingActive());
    EXPECT_EQ(img->sprite, w.paint->gateOffSprite);
    EXPECT_TRUE(VorliskPaintAccess::PaintColliders(*w.paint).empty());
    EXPECT_TRUE(w.gate->object()->activeSelf()) << "the gate stays visible";
}

TEST(PaintGestureTest, SceneImageIsFirstOnItsCanvasAndMissingGateIsOneWarning) {
    testkit::Harness h;
    CharacterFactory::CreatePlayer();
    Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    h.Step();
    Object* canvas = Object::Find("VorliskPaintCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->transform()->parent()->object()->name(), "InGameHideCanvas");
    ASSERT_FALSE(canvas->transform()->children().empty());
    Object* scene = canvas->transform()->children().front()->object();
    EXPECT_EQ(scene->name(), "Scene");
    EXPECT_EQ(scene->GetComponent<Image>()->color, Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(scene->GetComponent<Image>()->raycastTarget);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->sortingOrder, 0);
    EXPECT_EQ(h.LogCount("[VorliskPaint] No scene Paint gate button is assigned (field 'paintGateButton') and none "
                         "named 'PaintGateButton' was found — painting cannot be opened."),
              1);
}

TEST(PaintGestureTest, PinchZoomsWithTheSceneImageUnderBothFingersButNotFromAControl) {
    GestureWorld w;
    // Two fingers on the scene image spreading by 100 pixels: 8 closer.
    Input::FeedPointerDown(0, {500, 200});
    Input::FeedPointerDown(1, {700, 200});
    w.h.Step();
    Input::FeedPointerMove(1, {800, 200});
    w.h.Step();
    EXPECT_NEAR(w.rig->distance, 33.0f - 100.0f * 0.08f, 1e-4f);
    Input::FeedPointerUp(0, {500, 200});
    Input::FeedPointerUp(1, {800, 200});
    w.h.Step(2);

    // A thumb that began on the gate plus a finger on the view: no pinch.
    Input::FeedPointerDown(2, w.GatePoint());
    Input::FeedPointerDown(3, {500, 200});
    w.h.Step();
    Input::FeedPointerMove(2, w.GatePoint() - Vector2(300.0f, 100.0f));
    Input::FeedPointerMove(3, {300, 200});
    w.h.Step(2);
    EXPECT_NEAR(w.rig->distance, 25.0f, 1e-4f);
}

TEST(PaintGestureTest, AnUpLostWhileTheCanvasWasHiddenDoesNotRouteTheNextGesture) {
    GestureWorld w;
    w.Tap(w.GatePoint());
    VorliskPaintAccess::SetBrush(*w.paint, Color::black);
    // An orbit gesture begun beside the body, then Home hides the canvas before the finger lifts.
    const Vector2 beside = w.Body() + Vector2(-400.0f, 0.0f);
    Input::FeedPointerDown(0, beside);
    w.h.Step();
    ASSERT_TRUE(VorliskPaintAccess::GestureActive(*w.paint));
    ASSERT_TRUE(VorliskPaintAccess::GestureOrbit(*w.paint));
    Object* canvas = Object::Find("VorliskPaintCanvas");
    canvas->SetActive(false);
    w.paint->CloseDrawing();
    Input::FeedPointerUp(0, beside);
    w.h.Step();
    EXPECT_FALSE(VorliskPaintAccess::GestureActive(*w.paint));
    EXPECT_FALSE(VorliskPaintAccess::GestureOrbit(*w.paint));

    // The next round: a stroke begun on the body paints and never orbits.
    canvas->SetActive(true);
    w.paint->OpenDrawing();
    const float pitch = w.rig->pitch;
    const int before = w.PaintedPixels();
    const Vector2 b = w.Body();
    w.Drag(b, b + Vector2(0.0f, 60.0f));
    EXPECT_GT(w.PaintedPixels(), before);
    EXPECT_EQ(w.rig->pitch, pitch);
}
