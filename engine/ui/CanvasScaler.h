#pragma once
// CanvasScaler: the scale factor of the canvas on the same object.
//
// ScaleWithScreenSize blends the width and height ratios in log space:
//   scale = 2^((1 - m) * log2(W / refW) + m * log2(H / refH))
// for screen W x H, reference resolution refW x refH and match m (0 = width, 1 = height).

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // ConstantPixelSize: screen pixels per canvas unit.
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;

    // The factor for a screen of `screen` pixels; 1 for a degenerate screen or reference.
    float FactorFor(Vector2 screen) const;
    static float ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match);

protected:
    void OnEnable() override;
};

} // namespace engine
