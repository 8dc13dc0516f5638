// The body painter of the game scene, on an object of its own, with its tool, close and gate
// icons, and the authored canvas "PaintUICanvas" (a direct child of "UI", so Home hides it)
// holding the gate button "PaintGateButton", bound to ToggleDrawing. The development flag
// --brush RRGGBB sets the brush it starts and resets with.

#include "IconArt.h"
#include "Scenes.h"
#include "Wiring.h"

#include "SceneUI.h"
#include "VorliskPaint.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <string>

using namespace engine;
using namespace scenes::icons;

namespace {

// Above the paint scene image (0), below the climb buttons (7).
constexpr int kPaintUISortingOrder = 6;
const Vector2 kPaintUIReference{1080.0f, 1920.0f};

const Color kGateOffPlate{1.0f, 1.0f, 1.0f, 0.95f};
const Color kBrushInk{kPlateOff.r, kPlateOff.g, kPlateOff.b, 1.0f};
const Color kClosePlate{0.82f, 0.24f, 0.24f, 1.0f};
// Tool icons carry no plate: they sit on the panel's buttons and follow the finger.
const Color kNoPlate{0.0f, 0.0f, 0.0f, 0.0f};

// Along and across a diagonal through the icon's centre: `down` runs from the upper left to the
// lower right, otherwise from the lower left to the upper right.
Vector2 Diagonal(float x, float y, bool down) {
    const float c = kIconSize * 0.5f;
    const float k = std::sqrt(0.5f);
    const float dx = x - c, dy = y - c;
    return down ? Vector2((dx - dy) * k, (dx + dy) * k) : Vector2((dx + dy) * k, (dy - dx) * k);
}

// A paint brush lying from the lower left (bristles) to the upper right (handle): a rounded
// handle, a ferrule set off by a thin gap, and a pointed bundle of bristles.
float BrushGlyph(float x, float y) {
    const Vector2 d = Diagonal(x, y, false);
    const float u = d.x, v = d.y;
    const float handle = Cover(RoundRectDist(u, v, 6.0f, -8.0f, 48.0f, 8.0f, 8.0f));
    const float ferrule = Cover(RoundRectDist(u, v, -12.0f, -12.0f, 2.0f, 12.0f, 3.0f));
    // Pointed at the tip: the half width shrinks toward u = -46.
    const float along = Mathf::Clamp01((u + 46.0f) / 32.0f);
    const float bristles = Cover(std::fabs(v) - 13.0f * std::sqrt(along)) * Cover(u + 13.0f);
    return Mathf::Max(Mathf::Max(handle, ferrule), bristles);
}

// An eyedropper with its tip at the upper left: a thin tip, a tube, a collar and a bulb.
float EyedropGlyph(float x, float y) {
    const Vector2 d = Diagonal(x, y, true);
    const float u = d.x, v = d.y;
    const float width = 2.0f + 4.0f * Mathf::Clamp01((u + 50.0f) / 28.0f);
    const float tip = Cover(std::fabs(v) - width) * Cover(-50.0f - u) * Cover(u + 20.0f);
    const float tube = Cover(RoundRectDist(u, v, -24.0f, -7.0f, 18.0f, 7.0f, 3.0f));
    const float collar = Cover(RoundRectDist(u, v, 16.0f, -12.0f, 24.0f, 12.0f, 2.0f));
    const float bulb = Cover(RoundRectDist(u, v, 26.0f, -10.0f, 52.0f, 10.0f, 10.0f));
    return Mathf::Max(Mathf::Max(tip, tube), Mathf::Max(collar, bulb));
}

// An eraser block with its rubbing end at the upper left: that half solid, the sleeve hollow.
float EraserGlyph(float x, float y) {
    const Vector2 d = Diagonal(x, y, true);
    const float u = d.x, v = d.y;
    const float block = Cover(RoundRectDist(u, v, -46.0f, -18.0f, 46.0f, 18.0f, 7.0f));
    const float hollow = Cover(RoundRectDist(u, v, 0.0f, -11.0f, 39.0f, 11.0f, 3.0f));
    return block * (1.0f - hollow);
}

// A cross of two rounded bars.
float CloseGlyph(float x, float y) {
    const Vector2 a = Diagonal(x, y, true), b = Diagonal(x, y, false);
    const float one = Cover(RoundRectDist(a.x, a.y, -34.0f, -8.0f, 34.0f, 8.0f, 8.0f));
    const float two = Cover(RoundRectDist(b.x, b.y, -34.0f, -8.0f, 34.0f, 8.0f, 8.0f));
    return Mathf::Max(one, two);
}

Transform* BuildPaintUICanvas() {
    Object* go = SceneUI::GetOrCreate("PaintUICanvas");
    SceneUI::SetUpOverlayCanvas(go, kPaintUISortingOrder, kPaintUIReference, 1.0f);
    SceneUI::GetOrAdd<GraphicRaycaster>(go);
    go->SetActive(true);
    return go->transform();
}

void SetIcons(VorliskPaint* paint) {
    paint->gateOffSprite = DrawIcon(kGateOffPlate, BrushGlyph, kBrushInk);
    paint->gateOnSprite = DrawIcon(kPlateOn, BrushGlyph, kBrushInk);
    paint->paintIcon = DrawIcon(kNoPlate, BrushGlyph);
    paint->pickerIcon = DrawIcon(kNoPlate, EyedropGlyph);
    paint->eraserIcon = DrawIcon(kNoPlate, EraserGlyph);
    paint->closeIcon = DrawIcon(kClosePlate, CloseGlyph);
}

// At the top of the right-hand column, above the pose button and the climb buttons.
void BuildGateButton(VorliskPaint* paint, Transform* canvas) {
    bool created = false;
    Object* go = SceneUI::GetOrCreate("PaintGateButton", canvas, &created);
    if (created) {
        RectTransform* rt = RectTransform::Of(go);
        rt->SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
        rt->SetPivot({1.0f, 0.5f});
        rt->SetSizeDelta({150.0f, 150.0f});
        rt->SetAnchoredPosition({-70.0f, 700.0f});
    }
    auto* image = SceneUI::GetOrAdd<Image>(go);
    if (!image->sprite) image->sprite = paint->gateOffSprite;
    auto* button = SceneUI::GetOrAdd<Button>(go);
    button->targetGraphic = image;
    button->onClick.AddSceneListener(paint, &VorliskPaint::ToggleDrawing);
}

} // namespace

namespace scenes {

Color BrushFlagColor(std::string_view text) {
    if (text.empty()) return Color::white;
    Color brush = Color::white;
    // Six digits only: TryParseHtml would also take an alpha pair.
    if (text.size() != 6 || !Color::TryParseHtml("#" + std::string(text), brush)) {
        Log::Warning("[Scene] --brush takes six hex digits RRGGBB, not \"" + std::string(text) +
                     "\"; the brush stays white.");
        return Color::white;
    }
    return brush;
}

void WirePaint(Scene& scene) {
    (void)scene;
    auto* paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
    if (const App* app = App::Current()) paint->startBrush = BrushFlagColor(app->options().ExtraText("brush"));
    SetIcons(paint);
    BuildGateButton(paint, BuildPaintUICanvas());
}

} // namespace scenes
