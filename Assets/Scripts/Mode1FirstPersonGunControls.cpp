// The water gun's controls: the fire button canvas with the fire button and the crosshair, and
// the full-screen aim zone below it. Objects are found by name under the HUD root before anything
// is made; the layout of a found object stays as authored, while the crosshair and the aim zone's
// stretch are applied every time.

#include "Mode1FirstPersonGun.h"

#include "SceneUI.h"
#include "UIDrag.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Object;
using engine::Vector2;

namespace {

// Landscape, matched on height: the crosshair's sizes are canvas units, so a portrait reference
// would shrink it to a speck on a landscape screen.
const Vector2 kReference{1920.0f, 1080.0f};
constexpr int kFireSortingOrder = 8;
// Below the fire button, so the button takes its own taps.
constexpr int kAimSortingOrder = 4;

const engine::Color kPlainFire{0.85f, 0.25f, 0.2f, 0.95f};
const engine::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
const engine::Color kBar{1.0f, 1.0f, 1.0f, 0.85f};
const engine::Color kBarOutline{0.0f, 0.0f, 0.0f, 0.65f};
const Vector2 kCentre{0.5f, 0.5f};
constexpr float kOutlineGrow = 3.0f;
constexpr float kOutlineInset = 1.5f;

struct BarDef {
    const char* name;
    Vector2 position, size;
};
constexpr BarDef kBars[] = {
    {"Up", {0.0f, 18.0f}, {4.0f, 18.0f}},   {"Down", {0.0f, -18.0f}, {4.0f, 18.0f}},
    {"Left", {-18.0f, 0.0f}, {18.0f, 4.0f}}, {"Right", {18.0f, 0.0f}, {18.0f, 4.0f}},
    {"Dot", {0.0f, 0.0f}, {6.0f, 6.0f}},
};

// A canvas under the HUD root: overlay, `sortingOrder` and the scaler when created; the pointer
// ray caster always.
Object* GetOrCreateControlsCanvas(const char* name, int sortingOrder) {
    bool created = false;
    Object* go = SceneUI::GetOrCreateCanvas(name, &created);
    SceneUI::GetOrAdd<engine::Canvas>(go);
    SceneUI::GetOrAdd<engine::GraphicRaycaster>(go);
    if (created) SceneUI::SetUpOverlayCanvas(go, sortingOrder, kReference, 1.0f);
    return go;
}

engine::Image* PassiveImage(Object* o, const engine::Color& color) {
    auto* image = SceneUI::GetOrAdd<engine::Image>(o);
    image->color = color;
    image->raycastTarget = false;
    return image;
}

} // namespace

void Mode1FirstPersonGun::BuildFireButton() {
    Object* canvas = GetOrCreateControlsCanvas("FireButtonCanvas", kFireSortingOrder);
    BuildAimZone();

    bool created = false;
    Object* btn = SceneUI::GetOrCreate("FireBtn", canvas->transform(), &created);
    auto* image = SceneUI::GetOrAdd<engine::Image>(btn);
    image->sprite = fireBgSprite;
    if (fireBgSprite) {
        image->color = engine::Color::white;
        image->preserveAspect = true;
        if (created) engine::RectTransform::Of(btn)->Place({1.0f, 0.5f}, {-110.0f, 20.0f}, {180.0f, 180.0f});
    } else {
        image->color = kPlainFire;
        if (created) engine::RectTransform::Of(btn)->Place({1.0f, 0.0f}, {-60.0f, 70.0f}, {190.0f, 190.0f});
    }
    SceneUI::GetOrAdd<engine::Button>(btn)->targetGraphic = image;

    if (gunIcon) {
        Object* icon = SceneUI::GetOrCreate("GunIcon", btn->transform());
        engine::Image* iconImage = PassiveImage(icon, engine::Color::white);
        iconImage->sprite = gunIcon;
        iconImage->preserveAspect = true;
        engine::RectTransform::Of(icon)->Place(kCentre, {0.0f, 0.0f}, {120.0f, 100.0f});
    }

    Object* label = SceneUI::GetOrCreate("L", btn->transform(), &created);
    auto* text = SceneUI::GetOrAdd<engine::Text>(label);
    text->font = font;
    text->raycastTarget = false;
    if (created) {
        text->text = "FIRE";
        text->fontSize = 46;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->color = engine::Color::white;
        text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
        text->verticalOverflow = engine::VerticalWrapMode::Overflow;
        engine::RectTransform::Of(label)->Stretch();
    }
    label->SetActive(!gunIcon);

    fireBtn = btn;
    BuildCrosshair(canvas->transform());
}

void Mode1FirstPersonGun::BuildAimZone() {
    Object* canvas = GetOrCreateControlsCanvas("Mode1AimCanvas", kAimSortingOrder);
    Object* zone = SceneUI::GetOrCreate("AimZone", canvas->transform());
    auto* image = SceneUI::GetOrAdd<engine::Image>(zone);
    image->color = kClear;
    image->raycastTarget = true;
    engine::RectTransform::Of(zone)->Stretch();
    // Bound to a handle: the relay may outlive the gun.
    SceneUI::GetOrAdd<UIDrag>(zone)->cb = [gun = engine::Handle<Mode1FirstPersonGun>(this)](
                                              engine::PointerEventData& e) {
        if (Mode1FirstPersonGun* g = gun.get()) g->OnAimDrag(e);
    };
    aimZone = zone;
}

void Mode1FirstPersonGun::BuildCrosshair(engine::Transform* canvas) {
    Object* cross = SceneUI::GetOrCreate("Crosshair", canvas);
    engine::RectTransform::Of(cross)->Place(kCentre, {0.0f, 0.0f}, {64.0f, 64.0f});
    for (const BarDef& bar : kBars) {
        Object* outline = SceneUI::GetOrCreate(bar.name, cross->transform());
        PassiveImage(outline, kBarOutline);
        engine::RectTransform::Of(outline)->Place(kCentre, bar.position, bar.size + Vector2(kOutlineGrow, kOutlineGrow));
        Object* fill = SceneUI::GetOrCreate("F", outline->transform());
        PassiveImage(fill, kBar);
        engine::RectTransform::Of(fill)->Stretch(kOutlineInset);
    }
    crosshair = cross;
    crosshairRt = nullptr;
    crosshairParentRt = nullptr;
}
