// The home flow of the game scene: the home screen "UI/HomeCanvas" with its mode cards on
// "ModeSelectCanvas", the loading overlay "UI/LoadingCanvas" (authored inactive) and the round
// menu "UI/InGameHideCanvas/RoundMenuCanvas", the way back Home until the result popups exist.
// HomeUI and LoadingScreen sit on always-active objects of their own: a routine stops with its
// owner, and the screens they hide must not take them down. Buttons get their scene bindings
// here; HomeUI wires "ModesButton" itself.

#include "HomeIcons.h"
#include "IconShapes.h"
#include "Wiring.h"

#include "HomeUI.h"
#include "LoadingScreen.h"
#include "SceneUI.h"
#include "UIFont.h"

#include "Assets/Scripts/Ads/GameData.h"

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteShapes.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace scenes {

namespace {

using engine::Color;
using engine::Handle;
using engine::Image;
using engine::Object;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using namespace icons;

// One palette for the home flow's screens.
const Color kNavy{0.11f, 0.15f, 0.27f, 0.94f};
const Color kNavyDeep{0.07f, 0.09f, 0.2f, 1.0f};
const Color kViolet{0.36f, 0.2f, 0.55f, 1.0f};
const Color kSeekAccent{1.0f, 0.6f, 0.18f, 1.0f};
const Color kHideAccent{0.16f, 0.74f, 0.56f, 1.0f};
const Color kGold{1.0f, 0.8f, 0.2f, 1.0f};
const Color kGreen{0.36f, 0.8f, 0.32f, 1.0f};
const Color kShadow{0.0f, 0.0f, 0.0f, 0.3f};
const Color kTextShadow{0.0f, 0.0f, 0.0f, 0.4f};
const Color kBarYellow{1.0f, 0.88f, 0.25f, 1.0f};

// Reference units of the landscape screens (1280 x 720 shows them at two thirds).
const Vector2 kReference{1920.0f, 1080.0f};
constexpr float kMatch = 0.5f;
constexpr int kHomeOrder = 20;
constexpr int kModeSelectOrder = 21;
constexpr int kRoundMenuOrder = 30;
constexpr int kLoadingOrder = 60;

constexpr const char* kTitle = "<color=#2EC4A6>HIDE</color> & <color=#FF9A2E>SEEK</color>";

// ---- building blocks ---------------------------------------------------------------------

Object* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    Object* o = Object::Create(name, parent);
    RectTransform::Of(o)->Place(anchor, position, size);
    return o;
}

Object* Canvas(const std::string& name, Transform* parent, int sortingOrder) {
    Object* o = Object::Create(name, parent);
    SceneUI::SetUpOverlayCanvas(o, sortingOrder, kReference, kMatch);
    o->AddComponent<engine::GraphicRaycaster>();
    return o;
}

Image* Rounded(Object* o, int radius, float softness, const Color& color) {
    auto* image = o->AddComponent<Image>();
    image->sprite = engine::SpriteShapes::RoundedRect(2 * radius + 8, 2 * radius + 8, radius, softness);
    image->type = Image::Type::Sliced;
    image->color = color;
    return image;
}

// A white glyph tinted `color`, not hit by taps.
Image* Icon(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, float size,
            const std::function<float(float, float)>& glyph, const Color& color = Color::white) {
    auto* image = Node(name, parent, anchor, position, {size, size})->AddComponent<Image>();
    image->sprite = Glyph(kHomeGlyphSize, glyph);
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// Bold text, not hit by taps.
engine::Text* BoldText(const std::string& name, Transform* parent, const std::string& text, int fontSize,
                       engine::TextAnchor alignment, Vector2 anchor, Vector2 position, Vector2 size,
                       const Color& color, engine::HorizontalWrapMode overflow) {
    auto* t = Node(name, parent, anchor, position, size)->AddComponent<engine::Text>();
    t->text = text;
    t->font = UIFont::Default();
    t->fontSize = fontSize;
    t->fontStyle = engine::FontStyle::Bold;
    t->alignment = alignment;
    t->horizontalOverflow = overflow;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

// Bold white text over a soft shadow, drawn by a sibling "<name>Shadow" just before it. For
// fixed texts only: the shadow does not follow a change of the text.
engine::Text* Label(const std::string& name, Transform* parent, const std::string& text, int fontSize,
                    engine::TextAnchor alignment, Vector2 anchor, Vector2 position, Vector2 size,
                    engine::HorizontalWrapMode overflow = engine::HorizontalWrapMode::Overflow) {
    BoldText(name + "Shadow", parent, text, fontSize, alignment, anchor, position + Vector2(3.0f, -5.0f), size,
             kTextShadow, overflow);
    return BoldText(name, parent, text, fontSize, alignment, anchor, position, size, Color::white, overflow);
}

// A rounded plate over a soft drop shadow; the button on the root takes the taps that land on
// the plate.
engine::Button* PlateButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                            Vector2 size, int radius, const Color& color) {
    Object* root = Node(name, parent, anchor, position, size);
    Object* shadow = Node("Shadow", root->transform(), {0.5f, 0.5f}, {0.0f, -8.0f}, size + Vector2(24.0f, 24.0f));
    Rounded(shadow, radius + 12, 14.0f, kShadow)->raycastTarget = false;
    Object* plate = Object::Create("Plate", root->transform());
    RectTransform::Of(plate)->Stretch();
    Image* plateImage = Rounded(plate, radius, 1.0f, color);
    auto* button = root->AddComponent<engine::Button>();
    button->targetGraphic = plateImage;
    return button;
}

void BindMode(engine::Button* button, HomeUI* home, int mode) {
    button->onClick.AddSceneListener([home = Handle<HomeUI>(home), mode] {
        if (HomeUI* h = home.get()) h->BeginMatch(mode);
    });
}

void BindActive(engine::Button* button, Object* target, bool active) {
    button->onClick.AddSceneListener([target = Handle<Object>(target), active] {
        if (Object* o = target.get()) o->SetActive(active);
    });
}

// ---- screens -----------------------------------------------------------------------------

void BuildCoinPanel(Transform* home, HomeUI* homeUI) {
    Object* panel = Node("CoinPanel", home, {1.0f, 1.0f}, {-170.0f, -40.0f}, {330.0f, 96.0f});
    Rounded(panel, 48, 1.0f, kNavy);
    Object* coin = Node("CoinIcon", panel->transform(), {0.0f, 0.5f}, {12.0f, 0.0f}, {76.0f, 76.0f});
    auto* icon = coin->AddComponent<Image>();
    icon->sprite = CoinSprite(kGold);
    icon->raycastTarget = false;
    // No shadow: the coin labels are refreshed whenever coins change, and it sits on the pill.
    BoldText("CoinText", panel->transform(), std::to_string(GameData::Coin()), 52, engine::TextAnchor::MiddleCenter,
             {0.5f, 0.5f}, {-8.0f, 0.0f}, {150.0f, 80.0f}, Color::white, engine::HorizontalWrapMode::Overflow);
    engine::Button* add = PlateButton("Btn_AddCoins", panel->transform(), {1.0f, 0.5f}, {-10.0f, 0.0f},
                                      {76.0f, 76.0f}, 38, kGreen);
    Icon("Icon", add->object()->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, 52.0f, Plus);
    add->onClick.AddSceneListener(homeUI, &HomeUI::OnAddCoins);
}

engine::Button* SideButton(const std::string& name, Transform* home, Vector2 anchor, Vector2 position,
                           const std::function<float(float, float)>& glyph, const Color& glyphColor) {
    engine::Button* button = PlateButton(name, home, anchor, position, {120.0f, 120.0f}, 30, kNavy);
    Icon("Icon", button->object()->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, 84.0f, glyph, glyphColor);
    return button;
}

void BuildModeCard(const std::string& name, Transform* parent, float x, const Color& accent,
                   const std::function<float(float, float)>& glyph, const std::string& title,
                   const std::string& line, HomeUI* homeUI, int mode) {
    engine::Button* card = PlateButton(name, parent, {0.5f, 0.0f}, {x, 70.0f}, {460.0f, 220.0f}, 40, accent);
    Transform* t = card->object()->transform();
    Object* badge = Node("Badge", t, {0.0f, 0.5f}, {22.0f, 0.0f}, {120.0f, 120.0f});
    Rounded(badge, 60, 1.0f, Color(1.0f, 1.0f, 1.0f, 0.22f))->raycastTarget = false;
    Icon("Icon", badge->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, 88.0f, glyph);
    Label("Title", t, title, 72, engine::TextAnchor::MiddleLeft, {0.0f, 1.0f}, {160.0f, -18.0f}, {280.0f, 90.0f});
    Label("Line", t, line, 28, engine::TextAnchor::UpperLeft, {0.0f, 0.0f}, {160.0f, 14.0f}, {286.0f, 100.0f},
          engine::HorizontalWrapMode::Wrap);
    BindMode(card, homeUI, mode);
}

void BuildHome(Transform* ui, HomeUI* homeUI) {
    Transform* home = Canvas("HomeCanvas", ui, kHomeOrder)->transform();
    Label("Title", home, kTitle, 104, engine::TextAnchor::UpperLeft, {0.0f, 1.0f}, {60.0f, -36.0f}, {900.0f, 140.0f});
    BuildCoinPanel(home, homeUI);
    SideButton("Btn_Settings", home, {1.0f, 1.0f}, {-36.0f, -28.0f}, Gear, Color::white)
        ->onClick.AddSceneListener(homeUI, &HomeUI::OnSettings);
    SideButton("Btn_Leaderboard", home, {0.0f, 0.5f}, {50.0f, 110.0f}, Trophy, kGold)
        ->onClick.AddSceneListener(homeUI, &HomeUI::OnLeaderboard);
    SideButton("Btn_FreeCoins", home, {0.0f, 0.5f}, {50.0f, -40.0f}, Video, kGreen)
        ->onClick.AddSceneListener(homeUI, &HomeUI::OnAd);

    // A canvas of its own inside Home, so it goes and comes with it.
    Object* modes = Object::Create("ModeSelectCanvas", home);
    RectTransform::Of(modes)->Stretch();
    modes->AddComponent<engine::Canvas>()->sortingOrder = kModeSelectOrder;
    Transform* m = modes->transform();
    Label("Prompt", m, "Choose a mode", 56, engine::TextAnchor::MiddleCenter, {0.5f, 0.0f}, {0.0f, 316.0f},
          {900.0f, 80.0f});
    BuildModeCard("Btn_ModeSeek", m, -250.0f, kSeekAccent, Crosshair, "SEEK", "Hunt the hiders with your water gun",
                  homeUI, 1);
    BuildModeCard("Btn_ModeHide", m, 250.0f, kHideAccent, PaintDrop, "HIDE", "Paint yourself and stay hidden", homeUI,
                  2);
}

void BuildLoading(Transform* ui) {
    Object* canvas = Canvas("LoadingCanvas", ui, kLoadingOrder);
    Object* bg = Object::Create("Bg", canvas->transform());
    RectTransform::Of(bg)->Stretch();
    // Full screen and hit by taps, so nothing under it is touched while it is up.
    bg->AddComponent<Image>()->sprite =
        Paint(4, 256, [](float, float y) { return Color::Lerp(kViolet, kNavyDeep, y / 256.0f); });
    Transform* b = bg->transform();
    Label("Title", b, kTitle, 130, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f}, {0.0f, -150.0f}, {1200.0f, 170.0f});
    Label("Loading", b, "Loading…", 52, engine::TextAnchor::MiddleCenter, {0.5f, 0.0f}, {0.0f, 200.0f},
          {600.0f, 70.0f});

    Object* rim = Node("Rim", b, {0.5f, 0.0f}, {0.0f, 106.0f}, {1012.0f, 60.0f});
    Rounded(rim, 30, 1.0f, Color(1.0f, 1.0f, 1.0f, 0.55f))->raycastTarget = false;
    Object* track = Node("Pro", b, {0.5f, 0.0f}, {0.0f, 112.0f}, {1000.0f, 48.0f});
    Rounded(track, 24, 1.0f, Color(0.05f, 0.06f, 0.14f, 1.0f))->raycastTarget = false;
    Object* fillGo = Object::Create("Fill", track->transform());
    RectTransform::Of(fillGo)->Stretch(4.0f);
    auto* fill = fillGo->AddComponent<Image>();
    // Yellow to orange from the left, with round ends; filling crops it from the right.
    fill->sprite = Paint(512, 40, [](float x, float y) {
        Color c = Color::Lerp(kBarYellow, kSeekAccent, x / 512.0f);
        c.a = Cover(RoundRectDist(x, y, 0, 0, 512, 40, 20));
        return c;
    });
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);
    fill->raycastTarget = false;
    canvas->SetActive(false);
}

void BuildRoundMenu() {
    Transform* canvas = Canvas("RoundMenuCanvas", SceneUI::HUDRoot(), kRoundMenuOrder)->transform();
    // Top right: the paint panel opens at the top left and would lie under it.
    engine::Button* menu =
        PlateButton("MenuButton", canvas, {1.0f, 1.0f}, {-36.0f, -36.0f}, {110.0f, 110.0f}, 30, kNavy);
    Icon("Icon", menu->object()->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, 72.0f, MenuBars);

    Object* dim = Object::Create("MenuDim", canvas);
    RectTransform::Of(dim)->Stretch();
    // Over the whole screen and hit by taps: the round goes on behind it, untouched.
    dim->AddComponent<Image>()->color = Color(0.0f, 0.0f, 0.0f, 0.55f);
    Object* panel = Node("Panel", dim->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 480.0f});
    Rounded(panel, 44, 1.0f, kNavy);
    Transform* p = panel->transform();
    Label("Title", p, "MENU", 64, engine::TextAnchor::MiddleCenter, {0.5f, 1.0f}, {0.0f, -40.0f}, {560.0f, 90.0f});
    engine::Button* resume = PlateButton("ResumeButton", p, {0.5f, 0.5f}, {0.0f, 10.0f}, {480.0f, 120.0f}, 36,
                                         kHideAccent);
    Label("Text", resume->object()->transform(), "Resume", 56, engine::TextAnchor::MiddleCenter, {0.5f, 0.5f},
          {0.0f, 0.0f}, {440.0f, 100.0f});
    engine::Button* modes = PlateButton("ModesButton", p, {0.5f, 0.0f}, {0.0f, 50.0f}, {480.0f, 120.0f}, 36,
                                        kSeekAccent);
    Label("Text", modes->object()->transform(), "Modes", 56, engine::TextAnchor::MiddleCenter, {0.5f, 0.5f},
          {0.0f, 0.0f}, {440.0f, 100.0f});
    BindActive(menu, dim, true);
    BindActive(resume, dim, false);
    dim->SetActive(false);
}

} // namespace

void WireHome(engine::Scene& scene) {
    (void)scene;
    auto* homeUI = Object::Create("HomeUI")->AddComponent<HomeUI>();
    Object::Create("LoadingScreen")->AddComponent<LoadingScreen>();
    Transform* ui = SceneUI::UIRoot();
    BuildHome(ui, homeUI);
    BuildLoading(ui);
    BuildRoundMenu();
}

} // namespace scenes
