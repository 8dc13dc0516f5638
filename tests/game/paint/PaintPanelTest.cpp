// The picker panel over the real player: the colour model through taps on its controls, the
// read-outs, the tool switch, and a build that reuses what the scene authored.

#include "PaintWorld.h"
#include "VorliskPaint.h"
#include "VorliskPaintAccess.h"

#include "Assets/Characters/CharacterFactory.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPaths.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include "SceneUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using Mode = VorliskPaint::Mode;
using paintworld::GestureWorld;

namespace {

// Ends in a slash so that element names can be appended directly; with nothing appended it is used
// to look up the panel itself.
const std::string kPanel = "UI/InGameHideCanvas/VorliskPaintCanvas/PickerPanel/";

// A missing object or text yields a marked string with the path, so the comparison fails with a
// readable message where a null dereference would end the run.
std::string TextOf(const std::string& path) {
    Object* o = UIPaths::Find(path);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<missing " + path + ">";
}

// Returns null when the object or its image is missing; the tests below dereference the result
// directly, so the path must exist.
Image* ImageOf(const std::string& path) {
    Object* o = UIPaths::Find(path);
    return o ? o->GetComponent<Image>() : nullptr;
}

// The world with painting opened through the gate.
struct OpenPanel : GestureWorld {
    // The gate toggles, so this tap opens painting only because the world starts with it closed.
    OpenPanel() { Tap(GatePoint()); }
    // f is a fraction of the element's rectangle: {0, 0.5} is the middle of its left edge, {0.5,
    // 1} the middle of its top.
    void TapAt(const std::string& element, Vector2 f) { Tap(At(kPanel + element, f)); }
    Color Brush() const { return VorliskPaintAccess::Brush(*paint); }
};

// The 0.02 tolerance covers taps landing on whole pixels rather than the exact fraction. Alpha is
// compared exactly, since the brush must stay opaque.
void ExpectColor(const Color& a, const Color& b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 0.02f) << what;
    EXPECT_NEAR(a.g, b.g, 0.02f) << what;
    EXPECT_NEAR(a.b, b.b, 0.02f) << what;
    EXPECT_EQ(a.a, 1.0f) << what;
}

} // namespace

TEST(PaintPanelTest, StartUpReadOutsAndAHiddenPanel) {
    GestureWorld w;
    EXPECT_FALSE(UIPaths::Find(kPanel + "")->activeSelf()) << "hidden while painting is closed";
    // White has no hue or saturation of its own, so both read 0 and only the value is 1.
    EXPECT_EQ(TextOf(kPanel + "HSV"), "H 0   S 0.00   V 1.00");
    EXPECT_EQ(TextOf(kPanel + "Hex"), "#FFFFFF");
    for (const char* bar : {"RVal", "GVal", "BVal"}) EXPECT_EQ(TextOf(kPanel + bar), "1.00") << bar;
    EXPECT_EQ(TextOf(kPanel + "BrushVal"), "22px");
    EXPECT_EQ(TextOf(kPanel + "MetallicBox/MetallicVal"), "0.00");
    EXPECT_EQ(TextOf(kPanel + "RoughnessBox/RoughnessVal"), "0.50");
    EXPECT_EQ(TextOf(kPanel + "RoughnessLbl"), "Roughness");
    EXPECT_FLOAT_EQ(ImageOf(kPanel + "RoughnessBox/RoughnessFill")->fillAmount(), 0.5f);
    EXPECT_EQ(ImageOf(kPanel + "PreviewBack/Preview")->color, Color::white);
    EXPECT_EQ(VorliskPaintAccess::Mode(*w.paint), Mode::Paint);
    EXPECT_EQ(VorliskPaintAccess::HSV(*w.paint), Vector3(0.0f, 0.0f, 1.0f));
    Transform* canvas = UIPaths::Find("UI/InGameHideCanvas/VorliskPaintCanvas")->transform();
    EXPECT_EQ(canvas->children().front()->object()->name(), "Scene");
}

TEST(PaintPanelTest, ColourModelTable) {
    // act drives the controls and check reads the result, both on the same panel. An act that
    // makes several changes may also check the steps in between.
    struct Case {
        const char* what;
        std::function<void(OpenPanel&)> act;
        std::function<void(OpenPanel&)> check;
    };
    const Case cases[] = {
        // Taps land on whole pixels, so the exact ends and middle go in directly.
        {"brush bar: left end 5 px", [](OpenPanel& p) { p.TapAt("BrushBar", {0.002f, 0.5f}); },
         [](OpenPanel& p) {
             // The radius follows 5 + 43 × f, so a tap at 0.002 gives 5.086, which rounds to 5.
             // The size of -1 set next shows that values below the range are clamped.
             EXPECT_EQ(VorliskPaintAccess::BrushRadius(*p.paint), 5);
             VorliskPaintAccess::SetBrushSize(*p.paint, -1.0f);
             EXPECT_EQ(VorliskPaintAccess::BrushRadius(*p.paint), 5);
         }},
        {"brush bar: right end 48 px", [](OpenPanel& p) { p.TapAt("BrushBar", {0.998f, 0.5f}); },
         [](OpenPanel& p) {
             // At 0.998 the same formula gives 47.914, which rounds to 48; setting 1 directly then
             // checks the exact end.
             EXPECT_EQ(VorliskPaintAccess::BrushRadius(*p.paint), 48);
             EXPECT_EQ(TextOf(kPanel + "BrushVal"), "48px");
             VorliskPaintAccess::SetBrushSize(*p.paint, 1.0f);
             EXPECT_EQ(VorliskPaintAccess::BrushRadius(*p.paint), 48);
         }},
        {"brush bar: middle 26.5 rounds to the even 26",
         [](OpenPanel& p) { VorliskPaintAccess::SetBrushSize(*p.paint, 0.5f); },
         [](OpenPanel& p) {
             // Halfway is 5 + 21.5 = 26.5, and a half goes to the even neighbour, so 26 is
             // expected and not 27.
             EXPECT_EQ(VorliskPaintAccess::BrushRadius(*p.paint), 26);
             EXPECT_EQ(TextOf(kPanel + "BrushVal"), "26px");
         }},
        {"value 0 is black with hue and saturation 0, then a wheel touch is fully bright",
         [](OpenPanel& p) {
             // The three bars first make pure red, with saturation 1, so the zero saturation
             // expected after the value slider shows that black really resets it. The wheel touch
             // then has to raise the value from 0 as well, or the brush would stay black; hue 0.25
             // at full saturation and value is (0.5, 1, 0).
             p.TapAt("RBar", {1.0f, 0.5f});
             p.TapAt("GBar", {0.0f, 0.5f});
             p.TapAt("BBar", {0.0f, 0.5f});
             p.TapAt("VSlider", {0.5f, 0.0f});
             EXPECT_EQ(p.Brush(), Color::black);
             EXPECT_EQ(VorliskPaintAccess::HSV(*p.paint), Vector3(0.0f, 0.0f, 0.0f));
             EXPECT_EQ(TextOf(kPanel + "Hex"), "#000000");
             // Straight up from the centre at the rim: hue 0.25, full saturation.
             p.TapAt("Wheel", {0.5f, 1.0f});
         },
         [](OpenPanel& p) { ExpectColor(p.Brush(), Color::HSVToRGB(0.25f, 1.0f, 1.0f, false), "green-yellow"); }},
        {"wheel centre: white at the current value",
         [](OpenPanel& p) {
             // The slider's middle sets the value to 0.5 and the wheel's centre means saturation
             // 0, so the result is an even grey whatever the angle.
             p.TapAt("VSlider", {0.5f, 0.5f});
             p.TapAt("Wheel", {0.5f, 0.5f});
         },
         [](OpenPanel& p) { ExpectColor(p.Brush(), Color(0.5f, 0.5f, 0.5f, 1.0f), "grey of value 0.5"); }},
        {"past the rim the angle stays, at full saturation",
         [](OpenPanel& p) {
             // The press has to land on the wheel for the drag to belong to it, hence the start at
             // half the radius. The end, at three times the radius, lies well outside, where only
             // the direction still counts.
             const Vector2 centre = GestureWorld::At(kPanel + "Wheel");
             const Vector2 left = GestureWorld::At(kPanel + "Wheel", {0.0f, 0.5f});
             // Pressed inside, dragged far out to the left: hue 0.5 (cyan).
             p.Drag(centre + (left - centre) * 0.5f, centre + (left - centre) * 3.0f);
         },
         [](OpenPanel& p) {
             ExpectColor(p.Brush(), Color(0.0f, 1.0f, 1.0f, 1.0f), "cyan");
             // Hue 0.5 is shown in degrees, 0.5 × 360 = 180.
             EXPECT_EQ(TextOf(kPanel + "HSV"), "H 180   S 1.00   V 1.00");
             EXPECT_EQ(TextOf(kPanel + "Hex"), "#00FFFF");
         }},
        {"each bar sets only its channel",
         [](OpenPanel& p) {
             // The brush starts white, and each step compares all three channels, so a bar that
             // disturbed another channel would fail at once.
             p.TapAt("GBar", {0.25f, 0.5f});
             ExpectColor(p.Brush(), Color(1.0f, 0.25f, 1.0f, 1.0f), "green");
             p.TapAt("BBar", {0.5f, 0.5f});
             ExpectColor(p.Brush(), Color(1.0f, 0.25f, 0.5f, 1.0f), "blue");
             p.TapAt("RBar", {0.002f, 0.5f});
         },
         [](OpenPanel& p) {
             ExpectColor(p.Brush(), Color(0.0f, 0.25f, 0.5f, 1.0f), "red");
             EXPECT_EQ(TextOf(kPanel + "RVal"), "0.00");
         }},
        {"metallic and roughness boxes reach the body materials",
         [](OpenPanel& p) {
             p.TapAt("MetallicBox", {0.998f, 0.5f});
             p.TapAt("RoughnessBox", {0.002f, 0.5f});
         },
         [](OpenPanel& p) {
             // The tap at 0.998 rounds to 1.00 in the read-out, and the one at 0.002 to 0.00.
             EXPECT_EQ(TextOf(kPanel + "MetallicBox/MetallicVal"), "1.00");
             EXPECT_EQ(TextOf(kPanel + "RoughnessBox/RoughnessVal"), "0.00");
             const auto* body = p.player->GetComponentInChildren<Renderer>();
             EXPECT_NEAR(body->sharedMaterial()->GetFloat("_Metallic"), 1.0f, 0.005f);
             // Smoothness is one minus roughness, so roughness near 0 must arrive as smoothness
             // near 1. The tolerance covers the 0.002 by which the taps miss the ends.
             EXPECT_NEAR(body->sharedMaterial()->GetFloat("_Smoothness"), 1.0f, 0.005f);
         }},
    };
    for (const Case& c : cases) {
        // Names the row in each failure, since checks inside the lambdas do not all print which
        // case they belong to.
        SCOPED_TRACE(c.what);
        // A new world for each case brings back the white brush and the default sizes, so no row
        // depends on the one before it.
        OpenPanel p;
        c.act(p);
        c.check(p);
        EXPECT_TRUE(p.paint->DrawingActive()) << "panel taps never close painting";
    }
}

TEST(PaintPanelTest, TapsAtPanelScale14ReachBarsAndButtons) {
    OpenPanel p;
    // Tap positions must take this scale into account; were it ignored, the taps below would miss
    // their elements or read the wrong fraction.
    EXPECT_EQ(UIPaths::Find(kPanel + "")->transform()->localScale(), Vector3(1.4f, 1.4f, 1.4f));
    p.TapAt("RBar", {0.75f, 0.5f});
    EXPECT_NEAR(p.Brush().r, 0.75f, 0.01f);
    EXPECT_EQ(TextOf(kPanel + "RVal"), "0.75");

    p.TapAt("EyeBtn", {0.5f, 0.5f});
    EXPECT_EQ(VorliskPaintAccess::Mode(*p.paint), Mode::Eyedrop);
    EXPECT_EQ(ImageOf(kPanel + "EyeBtn")->color, Color(0.95f, 0.70f, 0.20f, 1.0f));
    // The eyedropper button is a toggle: a second tap goes back to the brush.
    p.TapAt("EyeBtn", {0.5f, 0.5f});
    EXPECT_EQ(VorliskPaintAccess::Mode(*p.paint), Mode::Paint);
    p.TapAt("EraseBtn", {0.5f, 0.5f});
    EXPECT_EQ(VorliskPaintAccess::Mode(*p.paint), Mode::Erase);

    p.TapAt("CloseBtn", {0.5f, 0.5f});
    EXPECT_FALSE(p.paint->DrawingActive());
    EXPECT_FALSE(UIPaths::Find(kPanel + "")->activeSelf());
}

TEST(PaintPanelTest, SetModeTable) {
    struct Case {
        Mode mode;
        bool skinned; // both tool-button backgrounds set
        Color eye, erase;
        int icon; // 0 paint, 1 picker, 2 eraser
        Vector2 pivot;
    };
    // These tints apply only while the buttons have no background sprites. With the sprites set,
    // the colour is white so that the artwork shows untinted, and the sprite itself tells on from
    // off.
    const Color eyeOn{0.95f, 0.70f, 0.20f, 1.0f}, eyeOff{0.25f, 0.27f, 0.32f, 1.0f};
    const Color eraseOn{0.90f, 0.45f, 0.40f, 1.0f}, eraseOff{0.32f, 0.22f, 0.22f, 1.0f};
    const Case cases[] = {
        {Mode::Paint, false, eyeOff, eraseOff, 0, {0.12f, 0.16f}},
        {Mode::Eyedrop, false, eyeOn, eraseOff, 1, {0.12f, 0.85f}},
        {Mode::Erase, false, eyeOff, eraseOn, 2, {0.12f, 0.85f}},
        {Mode::Eyedrop, true, Color::white, Color::white, 1, {0.12f, 0.85f}},
        {Mode::Erase, true, Color::white, Color::white, 2, {0.12f, 0.85f}},
    };
    auto sprite = [] { return Sprite::Create(std::make_shared<Texture2D>(4, 4)); };
    for (const Case& c : cases) {
        OpenPanel p;
        // The icons are assigned after the panel is built, so they must be in place before the
        // mode is set below, which is when the cursor takes its sprite.
        p.paint->paintIcon = sprite();
        p.paint->pickerIcon = sprite();
        p.paint->eraserIcon = sprite();
        if (c.skinned) {
            p.paint->pickBgSprite = sprite();
            p.paint->noPickBgSprite = sprite();
        }
        // The cursor shows where a finger is.
        Input::FeedPointerDown(0, {900, 100});
        // The step lets the press take effect and show the cursor; otherwise the later check that
        // changing the mode hides it would prove nothing.
        p.h.Step();
        VorliskPaintAccess::SetModeThroughPanel(*p.paint, c.mode);
        Image* eye = ImageOf(kPanel + "EyeBtn");
        Image* erase = ImageOf(kPanel + "EraseBtn");
        EXPECT_EQ(eye->color, c.eye);
        EXPECT_EQ(erase->color, c.erase);
        if (c.skinned) {
            // Both buttons share the same two backgrounds, so the active tool shows the picked one
            // and the other tool the unpicked one.
            EXPECT_EQ(eye->sprite, c.mode == Mode::Eyedrop ? p.paint->pickBgSprite : p.paint->noPickBgSprite);
            EXPECT_EQ(erase->sprite, c.mode == Mode::Erase ? p.paint->pickBgSprite : p.paint->noPickBgSprite);
        }
        Object* cursor = UIPaths::Find("UI/InGameHideCanvas/VorliskPaintCanvas/CursorIcon");
        const std::shared_ptr<Sprite> icons[] = {p.paint->paintIcon, p.paint->pickerIcon, p.paint->eraserIcon};
        EXPECT_EQ(cursor->GetComponent<Image>()->sprite, icons[c.icon]);
        // The pivot changes with the icon: the brush is held near its lower left corner, the
        // picker and eraser near their upper left.
        EXPECT_EQ(RectTransform::Of(cursor)->pivot(), c.pivot);
        EXPECT_FALSE(cursor->activeSelf()) << "hidden until the next pointer event";
        EXPECT_EQ(VorliskPaintAccess::Mode(*p.paint), c.mode);
        Input::FeedPointerUp(0, {900, 100});
        p.h.Step();
    }
}

TEST(PaintPanelTest, BuildReusesAnAuthoredPanelAndCreatesNothingTwice) {
    testkit::Harness h;
    CharacterFactory::CreatePlayer();
    // The scene authored the canvas with its panel, a relabelled red bar and an eyedropper
    // button bound to something of its own.
    Transform* canvas = SceneUI::GetOrCreateCanvas("VorliskPaintCanvas")->transform();
    // Everything authored here has to exist before the step below, in which the painter builds its
    // UI and looks for these objects by name.
    Object* panel = Object::Create("PickerPanel", canvas);
    RectTransform::Of(panel)->Place({0.5f, 0.5f}, {10.0f, 20.0f}, {700.0f, 400.0f});
    Object* label = Object::Create("RLbl", panel->transform());
    auto* text = label->AddComponent<Text>();
    text->text = "Red";
    text->fontSize = 40;
    Object* eyeGo = Object::Create("EyeBtn", panel->transform());
    int sceneTaps = 0;
    // A scene listener is kept apart from those added in code: listenerCount below stays 0 while
    // Invoke still reaches this one.
    eyeGo->AddComponent<Button>()->onClick.AddSceneListener([&sceneTaps] { ++sceneTaps; });
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    h.Step();

    RectTransform* rt = RectTransform::Of(panel);
    // Place set this position and size, so unchanged values show that the build left the authored
    // layout alone.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(rt->sizeDelta(), Vector2(700.0f, 400.0f));
    EXPECT_EQ(panel->transform()->localScale(), Vector3::one) << "panelScale is for a created panel";
    EXPECT_EQ(panel->GetComponent<Image>()->color, Color(0.10f, 0.11f, 0.13f, 0.94f));
    EXPECT_EQ(text->text, "Red");
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_TRUE(text->font) << "a found text gets the font";
    auto* eye = eyeGo->GetComponent<Button>();
    EXPECT_EQ(eye->onClick.listenerCount(), 0) << "a found button keeps only its scene binding";
    auto* close = UIPaths::Find(kPanel + "CloseBtn")->GetComponent<Button>();
    // The close button was not authored, so the build created it and bound its own tap.
    EXPECT_EQ(close->onClick.listenerCount(), 1);

    // Counts inactive objects too, since the panel is hidden while painting is closed and its
    // elements would otherwise be missed.
    auto count = [&] { return canvas->object()->GetComponentsInChildren<Transform>(true).size(); };
    const size_t objects = count();
    // Builds a second time over the finished UI: the object count must not move, and no button may
    // gain a second listener, which would run its action twice for one tap.
    paint->AuthorUI();
    EXPECT_EQ(count(), objects);
    EXPECT_EQ(close->onClick.listenerCount(), 1) << "no second tap on a second build";
    EXPECT_EQ(canvas->children().front()->object()->name(), "Scene");
    // One invoke must reach the scene's own listener exactly once, which shows that the two builds
    // neither dropped nor doubled it.
    eye->onClick.Invoke();
    EXPECT_EQ(sceneTaps, 1);
}

TEST(PaintPanelTest, HexClampsEachChannelAndRoundsHalvesUp) {
    GestureWorld w;
    // 1.5 is cut to 1 and gives FF, -0.2 becomes 0 and gives 00, and 0.5 × 255 = 127.5 rounds up
    // to 128, which is 80. The alpha of 0.3 is replaced by 1.
    VorliskPaintAccess::SetBrush(*w.paint, Color(1.5f, -0.2f, 0.5f, 0.3f));
    EXPECT_EQ(TextOf(kPanel + "Hex"), "#FF0080");
    EXPECT_EQ(VorliskPaintAccess::Brush(*w.paint).a, 1.0f);
}

TEST(PaintPanelTest, CursorIconSitsAboveTheFingerAndHidesWhenThePointerLeaves) {
    OpenPanel p;
    Input::FeedPointerDown(0, {654, 305});
    p.h.Step();
    Object* cursor = UIPaths::Find("UI/InGameHideCanvas/VorliskPaintCanvas/CursorIcon");
    ASSERT_TRUE(cursor->activeSelf());
    const Vector3 at = cursor->transform()->position();
    EXPECT_NEAR(at.x, 654.0f, 0.5f);
    // The icon is raised by cursorTouchLift, so the finger does not cover it; x stays with the
    // finger.
    EXPECT_NEAR(at.y, 305.0f + p.paint->cursorTouchLift, 0.5f);
    Input::FeedPointerUp(0, {654, 305});
    p.h.Step();
    EXPECT_TRUE(cursor->activeSelf()) << "lifting the finger leaves the icon where it is";
    // Closing is what hides the icon here, as the lifted finger left it showing.
    p.paint->CloseDrawing();
    EXPECT_FALSE(cursor->activeSelf());
}

TEST(PaintPanelTest, ControlsOutlivingThePainterDoNothing) {
    OpenPanel p;
    // The positions are worked out while the painter still exists; the taps below then reach
    // controls whose handlers have lost the object they act on.
    const Vector2 bar = GestureWorld::At(kPanel + "RBar", {0.5f, 0.5f});
    const Vector2 close = GestureWorld::At(kPanel + "CloseBtn");
    Object::Destroy(p.paint->object());
    p.Tap(bar);
    p.Tap(close);
    p.Drag({900, 100}, {1000, 150});
    // There is no state left to compare: the test passes if the taps and the drag run through
    // without a crash.
    SUCCEED();
}

TEST(PaintPanelTest, ClosingWithTheEyedropperLeavesItsButtonLitUntilTheNextOpening) {
    OpenPanel p;
    p.TapAt("EyeBtn", {0.5f, 0.5f});
    const Color eyeOn{0.95f, 0.70f, 0.20f, 1.0f};
    ASSERT_EQ(ImageOf(kPanel + "EyeBtn")->color, eyeOn);
    // Closing by the gate sets the mode back to the brush but does not recolour the buttons, so
    // mode and tint differ while the panel is hidden.
    p.Tap(p.GatePoint());
    EXPECT_EQ(VorliskPaintAccess::Mode(*p.paint), Mode::Paint);
    EXPECT_EQ(ImageOf(kPanel + "EyeBtn")->color, eyeOn);
    // Opening again refreshes the tool buttons, which brings the tint back in line with the mode
    // before the player sees the panel.
    p.Tap(p.GatePoint());
    EXPECT_EQ(ImageOf(kPanel + "EyeBtn")->color, Color(0.25f, 0.27f, 0.32f, 1.0f));
}
