// The seekers of the game scene: the seeker controller with its status canvas, and the start
// button with which the hiding player ends the grace period early. The scene has no authored
// button of that name, so it is built here on the status canvas (both show only while a hide
// round's grace period runs), with its click bound to SkipGrace as a scene binding.

#include "Wiring.h"

#include "BotSeekController.h"
#include "SceneUI.h"
#include "UIFont.h"

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteShapes.h"
#include "engine/ui/Text.h"

namespace scenes {

namespace {

using engine::Object;

// The hide mode's accent.
const engine::Color kHideAccent{0.16f, 0.74f, 0.56f, 1.0f};
const engine::Color kShadow{0.0f, 0.0f, 0.0f, 0.28f};
// Reference units of the status canvas (1080 x 1920, matched on height).
const engine::Vector2 kButtonSize{560.0f, 180.0f};
const engine::Vector2 kButtonPos{0.0f, 110.0f};

engine::Image* AddRounded(Object* o, int radius, float softness, const engine::Color& color) {
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = engine::SpriteShapes::RoundedRect(128, 128, radius, softness);
    image->type = engine::Image::Type::Sliced;
    image->color = color;
    return image;
}

// A rounded accent plate with a soft drop shadow and a bold label; taps on the plate bubble up to
// the button on the root.
Object* BuildStartButton(const std::string& name, engine::Transform* canvas) {
    Object* go = Object::Create(name, canvas);
    engine::RectTransform::Of(go)->Place({0.5f, 0.0f}, kButtonPos, kButtonSize);

    Object* shadow = Object::Create("Shadow", go->transform());
    engine::RectTransform::Of(shadow)->Place({0.5f, 0.5f}, {0.0f, -10.0f}, kButtonSize + engine::Vector2(28.0f, 28.0f));
    AddRounded(shadow, 50, 16.0f, kShadow)->raycastTarget = false;

    Object* plate = Object::Create("Plate", go->transform());
    engine::RectTransform::Of(plate)->Stretch();
    engine::Image* plateImage = AddRounded(plate, 44, 1.0f, kHideAccent);

    Object* label = Object::Create("Text", plate->transform());
    engine::RectTransform::Of(label)->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->text = "START";
    text->font = UIFont::Default();
    text->fontSize = 84;
    text->fontStyle = engine::FontStyle::Bold;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color::white;
    text->raycastTarget = false;

    go->AddComponent<engine::Button>()->targetGraphic = plateImage;
    return go;
}

} // namespace

void WireSeekers(engine::Scene& scene) {
    (void)scene;
    Object* go = Object::Create("BotSeekController");
    auto* seek = go->AddComponent<BotSeekController>();
    seek->AuthorUI();

    Object* btn = Object::FindIncludingInactive(seek->startButtonName);
    if (!btn) {
        Object* canvas = Object::FindIncludingInactive("SeekStatusCanvas");
        btn = BuildStartButton(seek->startButtonName, canvas->transform());
    }
    SceneUI::GetOrAdd<engine::Button>(btn)->onClick.AddSceneListener(seek, &BotSeekController::SkipGrace);
    btn->SetActive(false);
}

} // namespace scenes
