#include "Scenes.h"

#include "engine/core/Scene.h"

namespace scenes {

void BuildBootScene(engine::Scene& scene);
void BuildSampleScene(engine::Scene& scene);

void RegisterAll() {
    engine::SceneManager::Register("Boot", 0, BuildBootScene);
    engine::SceneManager::Register("SampleScene", 1, BuildSampleScene);
}

} // namespace scenes
