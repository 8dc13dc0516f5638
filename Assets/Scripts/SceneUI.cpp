/*
 * Finds interface objects by name and builds the ones that are absent, so repeated calls end up on
 * the same objects. Lookups chain downwards: a HUD canvas is sought under the HUD root, which is
 * itself sought under the UI root. The created flag travels back up this chain and decides whether
 * a builder applies its default look or leaves an existing object's look alone.
 */
#include "SceneUI.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputModule.h"

#include <string>

engine::Transform* SceneUI::UIRoot() {
    if (engine::Scene* scene = engine::SceneManager::activeScene())
        for (engine::Object* root : scene->GetRootObjects())
            if (root->name() == "UI") return root->transform();
    return engine::Object::Create("UI")->transform();
}

engine::Transform* SceneUI::HUDRoot() { return GetOrCreate("InGameHideCanvas", UIRoot())->transform(); }

engine::Object* SceneUI::GetOrCreate(std::string_view name, engine::Transform* parent, bool* created) {
    if (!parent) parent = UIRoot();
    // Only direct children are compared, so the same name deeper in the tree does not match.
    // Objects no longer alive are passed over, or a caller would receive one that is going away.
    for (engine::Transform* child : parent->children())
        if (child->object()->IsAlive() && child->object()->name() == name) {
            if (created) *created = false;
            return child->object();
        }
    engine::Object* object = engine::Object::Create(std::string(name), parent);
    if (created) *created = true;
    return object;
}

engine::Object* SceneUI::GetOrCreateCanvas(std::string_view name, bool* created) {
    return GetOrCreate(name, HUDRoot(), created);
}

void SceneUI::SetUpOverlayCanvas(engine::Object* canvasGo, int sortingOrder, engine::Vector2 reference, float match) {
    auto* canvas = GetOrAdd<engine::Canvas>(canvasGo);
    // GetOrAdd gives null for a null object, so this one check also covers the scaler below.
    if (!canvas) return;
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = sortingOrder;
    auto* scaler = GetOrAdd<engine::CanvasScaler>(canvasGo);
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
}

engine::Object* SceneUI::FindInScene(std::string_view name) {
    if (name.empty()) return nullptr;
    // An active object wins over an inactive one of the same name; the wider search runs only when
    // this one fails.
    if (engine::Object* active = engine::Object::Find(name)) return active;
    return engine::Object::FindIncludingInactive(name);
}

void SceneUI::EnsureEventSystem() {
    if (engine::EventSystem::current()) return;
    engine::Object* o = engine::Object::Create("EventSystem");
    o->AddComponent<engine::EventSystem>();
    o->AddComponent<engine::UIInputModule>();
}

engine::Text* SceneUI::BindText(engine::Object* canvas, std::string_view name, const std::shared_ptr<engine::Font>& font,
                                const TextLook& look) {
    bool created = false;
    engine::Object* go = GetOrCreate(name, canvas->transform(), &created);
    auto* text = GetOrAdd<engine::Text>(go);
    // The look is applied once, at creation; later calls refresh only the font and the raycast
    // flag, so changed text or colour survives.
    if (created) {
        text->text.clear();
        text->fontSize = look.fontSize;
        if (look.bold) text->fontStyle = engine::FontStyle::Bold;
        text->alignment = look.alignment;
        text->color = engine::Color::white;
        text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
        text->verticalOverflow = engine::VerticalWrapMode::Overflow;
        engine::RectTransform* rt = text->rectTransform();
        // Equal anchors make the size delta the text's real size, and the matching pivot makes the
        // position an offset between like points: with anchor (0.5, 1) and position (0, -20) the
        // top edge sits 20 units below the canvas top.
        rt->SetAnchors(look.anchor, look.anchor);
        rt->SetPivot(look.anchor);
        rt->SetAnchoredPosition(look.position);
        rt->SetSizeDelta(look.size);
    }
    text->font = font;
    text->raycastTarget = false;
    return text;
}

engine::Object* SceneUI::BindStatusCanvas(std::string_view name, int sortingOrder) {
    bool created = false;
    engine::Object* go = GetOrCreateCanvas(name, &created);
    if (created) SetUpOverlayCanvas(go, sortingOrder, {1080.0f, 1920.0f}, 1.0f);
    GetOrAdd<engine::GraphicRaycaster>(go);
    return go;
}
