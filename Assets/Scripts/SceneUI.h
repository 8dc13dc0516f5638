#pragma once
// SceneUI: find-or-create of the interface objects that screens build in code. Screens look
// for their objects by name first, so authored ones are reused; `created` tells a builder
// whether it owns the object's look.
//
// Tree: "UI" at the root of the active scene; the HUD root "InGameHideCanvas" under it holds
// the in-round canvases; popups and full-screen screens sit directly under "UI". Both roots are
// plain objects.

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string_view>

class SceneUI {
public:
    // The first root object "UI" of the active scene, created when missing.
    static engine::Transform* UIRoot();
    // The direct child "InGameHideCanvas" of UIRoot(), created when missing.
    static engine::Transform* HUDRoot();

    // The direct child `name` of `parent` (UIRoot() when null), else a new one under it.
    static engine::Object* GetOrCreate(std::string_view name, engine::Transform* parent = nullptr,
                                       bool* created = nullptr);
    // GetOrCreate under HUDRoot().
    static engine::Object* GetOrCreateCanvas(std::string_view name, bool* created = nullptr);

    // A canvas a builder has just created: screen-space overlay drawn at `sortingOrder`, scaled
    // with the screen from `reference` (match 0 = width .. 1 = height).
    static void SetUpOverlayCanvas(engine::Object* canvas, int sortingOrder, engine::Vector2 reference, float match);
    // An authored screen's object: an active object of that name, else the first one in a loaded
    // scene, inactive ones included; null for an empty name or none.
    static engine::Object* FindInScene(std::string_view name);
    // The HUD canvas `name` of a bot controller's status texts: when created, a screen-space
    // overlay at `sortingOrder` scaled from 1080 x 1920 matched on height; a graphic raycaster is
    // added when missing.
    static engine::Object* BindStatusCanvas(std::string_view name, int sortingOrder);
    // Look of a status text built in code: white, overflowing both ways, anchored and pivoted at
    // `anchor`; reference units of its canvas.
    struct TextLook {
        int fontSize = 40;
        engine::TextAnchor alignment = engine::TextAnchor::UpperCenter;
        engine::Vector2 anchor{0.5f, 1.0f};
        engine::Vector2 position;
        engine::Vector2 size;
        bool bold = false;
    };
    // The text `name` under `canvas`, created empty with `look` when missing (an authored one
    // keeps its look); either way it takes `font` and never takes pointer hits.
    static engine::Text* BindText(engine::Object* canvas, std::string_view name,
                                  const std::shared_ptr<engine::Font>& font, const TextLook& look);

    // Pointer input needs an event system: an "EventSystem" object with one and the input module
    // when the scene has none.
    static void EnsureEventSystem();

    template <class T>
    static T* GetOrAdd(engine::Object* object) {
        if (!object) return nullptr;
        if (T* existing = object->GetComponent<T>()) return existing;
        return object->AddComponent<T>();
    }
};
