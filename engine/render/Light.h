#pragma once
// Light: the scene's sun. The renderer lights with the first enabled directional light (the
// brightest when there are several) and draws its shadow map when it casts shadows. Other
// light types are recorded and not drawn.

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    // 0 (no darkening) .. 1 (full shadow).
    float shadowStrength = 1.0f;
    // Depth bias in shadow-map texels, and the offset along the normal, in texels.
    float shadowBias = 1.0f;
    float shadowNormalBias = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    unsigned cullingMask = ~0u;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Scene-wide lighting of the current World.
class RenderSettings {
public:
    // Flat ambient light added to every lit surface (colour × albedo).
    static Color ambientLight();
    static void SetAmbientLight(const Color& c);
    // Sky gradient of cameras that clear to the sky: zenith and horizon colours.
    static Color skyColor();
    static void SetSkyColor(const Color& c);
    static Color horizonColor();
    static void SetHorizonColor(const Color& c);
};

} // namespace engine
