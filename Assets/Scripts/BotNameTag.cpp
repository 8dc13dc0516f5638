/*
 * Keeps a wanted name and visibility apart from the canvas objects that show them. The setters
 * record the wish and also change the live objects when these exist; Build reads the recorded
 * values, so either order of calls ends in the same picture. The handles tell whether the tag
 * exists, and the per-frame turn waits until both tag and camera are there.
 */
#include "BotNameTag.h"

#include "UIFont.h"

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

// The tag canvas, in canvas units.
constexpr engine::Vector2 kTagSize{280.0f, 76.0f};
constexpr engine::Color kPanelColor{0.0f, 0.0f, 0.0f, 0.5f};
// Space between the panel's edge and the nickname.
constexpr float kTextInset = 8.0f;

} // namespace

void BotNameTag::SetName(const std::string& n) {
    pendingName = n;
    if (engine::Text* text = label.get()) text->text = n;
}

void BotNameTag::SetVisible(bool v) {
    _wantVisible = v;
    Transform* t = tag.get();
    // Compared first, so repeated calls do not switch an object that is already in the wanted
    // state.
    if (t && t->object()->activeSelf() != v) t->object()->SetActive(v);
}

void BotNameTag::Start() { Build(); }

void BotNameTag::Build() {
    // A second build would put another canvas under the same bot.
    if (tag) return;
    cam = engine::Camera::main();
    std::shared_ptr<engine::Font> font = UIFont::Default();

    Object* root = Object::Create("NameTag", transform());
    Transform* rootTf = root->transform();
    rootTf->SetLocalPosition(Vector3(0.0f, height, 0.0f));
    // At scale 0.07 the 280 x 76 canvas measures 19.6 x 5.32 in the bot's local units.
    rootTf->SetLocalScale(Vector3(worldScale, worldScale, worldScale));
    root->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    engine::RectTransform::Of(root)->SetSizeDelta(kTagSize);

    Object* bg = NewImage("BG", rootTf);
    auto* image = bg->GetComponent<engine::Image>();
    image->color = kPanelColor;
    image->raycastTarget = false;
    Stretch(bg, 0.0f);

    Object* textObj = NewText("Text", rootTf);
    auto* text = textObj->GetComponent<engine::Text>();
    text->text = pendingName;
    text->font = font;
    text->fontSize = fontSize;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = textColor;
    // A nickname too long for the inset area runs past the panel instead of being wrapped or cut.
    text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    text->verticalOverflow = engine::VerticalWrapMode::Overflow;
    text->raycastTarget = false;
    Stretch(textObj, kTextInset);

    label = text;
    // Set once the parts are complete, because SetVisible and LateUpdate take a set handle as a
    // finished tag.
    tag = rootTf;
    // A tag hidden before it existed stays hidden.
    if (!_wantVisible) root->SetActive(false);
}

void BotNameTag::LateUpdate() {
    Transform* t = tag.get();
    if (!t) return;
    // Covers a main camera that was absent at build time or has since gone.
    if (!cam) cam = engine::Camera::main();
    engine::Camera* camera = cam.get();
    if (!camera) return;
    // The direction runs from camera to tag, so the tag's forward axis points away from the
    // viewer; the other way round the text would read mirrored.
    t->SetRotation(engine::Quaternion::LookRotation(t->position() - camera->transform()->position(), Vector3::up));
}

Object* BotNameTag::NewImage(std::string_view name, Transform* parent) {
    Object* o = Object::Create(std::string(name), parent);
    engine::RectTransform::Of(o);
    o->AddComponent<engine::Image>();
    return o;
}

Object* BotNameTag::NewText(std::string_view name, Transform* parent) {
    Object* o = Object::Create(std::string(name), parent);
    engine::RectTransform::Of(o);
    o->AddComponent<engine::Text>();
    return o;
}

void BotNameTag::Stretch(Object* element, float inset) { engine::RectTransform::Of(element)->Stretch(inset); }
