// The body painter of the game scene, on an object of its own, and its gate button
// "PaintGateButton" on the player's controls canvas, bound to ToggleDrawing. The development
// flag --brush RRGGBB sets the brush it starts and resets with.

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
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <string>

using namespace engine;
using namespace scenes::icons;

namespace {

const Color kGateOffPlate{1.0f, 1.0f, 1.0f, 0.95f};
const Color kGateOnPlate{1.0f, 0.6f, 0.18f, 1.0f};
const Color kBrushInk{0.2f, 0.22f, 0.28f, 1.0f};

// A paint brush lying from the lower left (bristles) to the upper right (handle): a rounded
// handle, a ferrule set off by a thin gap, and a pointed bundle of bristles.
float BrushGlyph(float x, float y) {
    const float c = kIconSize * 0.5f;
    const float k = std::sqrt(0.5f);
    // Along the brush (toward the handle) and across it.
    const float u = ((x - c) + (y - c)) * k;
    const float v = ((y - c) - (x - c)) * k;
    const float handle = Cover(RoundRectDist(u, v, 6.0f, -8.0f, 48.0f, 8.0f, 8.0f));
    const float ferrule = Cover(RoundRectDist(u, v, -12.0f, -12.0f, 2.0f, 12.0f, 3.0f));
    // Pointed at the tip: the half width shrinks toward u = -46.
    const float along = Mathf::Clamp01((u + 46.0f) / 32.0f);
    const float bristles = Cover(std::fabs(v) - 13.0f * std::sqrt(along)) * Cover(u + 13.0f);
    return Mathf::Max(Mathf::Max(handle, ferrule), bristles);
}

void BuildGateButton(VorliskPaint* paint) {
    Transform* canvas = SceneUI::GetOrCreateCanvas("PlayerControlsCanvas")->transform();
    bool created = false;
    Object* go = SceneUI::GetOrCreate("PaintGateButton", canvas, &created);
    // The right edge, between the scout button above and the fire button's place below.
    if (created) RectTransform::Of(go)->Place({1.0f, 0.5f}, {-40.0f, 140.0f}, {130.0f, 130.0f});
    paint->gateOffSprite = DrawIcon(kGateOffPlate, BrushGlyph, kBrushInk);
    paint->gateOnSprite = DrawIcon(kGateOnPlate, BrushGlyph, kBrushInk);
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
    BuildGateButton(paint);
}

} // namespace scenes
