#include "SceneUI.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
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
    if (engine::Object* active = engine::Object::Find(name)) return active;
    return engine::Object::FindIncludingInactive(name);
}

void SceneUI::EnsureEventSystem() {
    if (engine::EventSystem::current()) return;
    engine::Object* o = engine::Object::Create("EventSystem");
    o->AddComponent<engine::EventSystem>();
    o->AddComponent<engine::UIInputModule>();
}
