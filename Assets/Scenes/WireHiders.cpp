// The hider bots of the game scene: the hider controller with its status canvas. Its result
// popups are not in the scene yet (hideUI unset), so a seek round ends in its status text.

#include "Wiring.h"

#include "BotHideController.h"

#include "engine/core/Object.h"

namespace scenes {

void WireHiders(engine::Scene& scene) {
    (void)scene;
    auto* hide = engine::Object::Create("BotHideController")->AddComponent<BotHideController>();
    hide->AuthorUI();
}

} // namespace scenes
