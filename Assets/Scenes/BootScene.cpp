#include "Scenes.h"

#include "engine/core/Scene.h"

namespace scenes {

void BuildBootScene(engine::Scene&) {
    // Services that outlive the game scene join here; for now the game loads at once.
    engine::SceneManager::LoadScene("SampleScene");
}

} // namespace scenes
