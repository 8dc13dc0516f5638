#include "engine/ui/CanvasScaler.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    return std::exp2((1.0f - match) * logW + match * logH);
}

float CanvasScaler::FactorFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize)
        return ScaleWithScreenSize(screen, referenceResolution, matchWidthOrHeight);
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

void CanvasScaler::OnEnable() {
    // The canvas takes the new factor at once, so a screen built in code measures right.
    if (Canvas* c = GetComponent<Canvas>(); c && c->isRootCanvas()) c->UpdateLayout();
}

} // namespace engine
