#include "Scenes.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace scenes {

void BuildSampleScene(engine::Scene&) {
    engine::Object::Create("UI");
}

} // namespace scenes
