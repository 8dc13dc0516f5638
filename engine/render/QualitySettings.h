#pragma once
// QualitySettings: the graphics quality of the current World, three levels: 0 low, 1 medium,
// 2 high (the default). SetQualityLevel applies a level's whole preset; the single setters
// change one value. Applying the same level twice changes nothing.
//
//                      low    medium  high
//   renderScale        0.6    0.85    1.0    3D pass only; the 2D canvas draws at full size
//   shadowDistance     50     100     150    world units from the camera
//   shadows            hard   soft    soft
//   antiAliasing       0      2       4      MSAA samples of the 3D pass (0 or 1: none)
//   textureMipLimit    2      1       0      mip levels skipped on textures with mip chains
//   pixelLightCount    1      2       4
//   lodBias            0.5    1       2      recorded only
//   maximumLODLevel    0      0       0      recorded only
//   softParticles      off    on      on     recorded only

#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };

struct QualityLevel {
    float renderScale = 1.0f;
    float shadowDistance = 150.0f;
    ShadowQuality shadows = ShadowQuality::All;
    int antiAliasing = 4;
    int textureMipLimit = 0;
    int pixelLightCount = 4;
    float lodBias = 2.0f;
    int maximumLODLevel = 0;
    bool softParticles = true;
    // Texels per side of the shadow map: 512 low, 1024 medium and high. The map covers only what
    // the camera sees of a room, and the soft filter hides the difference from 2048, which costs
    // the software rasteriser a third of a frame.
    int shadowResolution = 1024;
};

class QualitySettings {
public:
    static const std::vector<std::string>& names(); // "Low", "Medium", "High"
    static int GetQualityLevel();
    // Levels outside 0..2 are clamped.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const QualityLevel& current();
    static QualityLevel Preset(int level);

    static float renderScale();
    // Clamped to 0.1..2.
    static void SetRenderScale(float scale);
    static float shadowDistance();
    static void SetShadowDistance(float distance);
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality shadows);
    static int antiAliasing();
    // 0, 2, 4 or 8 (others round down to one of them).
    static void SetAntiAliasing(int samples);
    static int globalTextureMipmapLimit();
    static void SetGlobalTextureMipmapLimit(int limit);
    static int pixelLightCount();
    static void SetPixelLightCount(int count);
    static float lodBias();
    static void SetLodBias(float bias);
    static int maximumLODLevel();
    static void SetMaximumLODLevel(int level);
    static bool softParticles();
    static void SetSoftParticles(bool on);
};

} // namespace engine
