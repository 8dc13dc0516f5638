#include "Scenes.h"
#include "Wiring.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace scenes {

void BuildSampleScene(engine::Scene& scene) {
    using engine::Object;
    Object* ui = Object::Create("UI");
    Object::Create("InGameHideCanvas", ui->transform());
    Object::Create("Characters");
    Object::Create("ObjectHome");

    // Areas bind their components once the scene's objects exist (calls below this line).
    WireRoundControl(scene);
    WirePlayerAndCamera(scene);
    (void)scene;
}

} // namespace scenes
