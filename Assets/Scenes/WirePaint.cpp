// The body painter of the game scene, on an object of its own.

#include "Wiring.h"

#include "VorliskPaint.h"

#include "engine/core/Object.h"

namespace scenes {

void WirePaint(engine::Scene& scene) {
    (void)scene;
    engine::Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
}

} // namespace scenes
