/*
 * Reads and writes the quality values held by the current RenderModule; nothing is stored here.
 * SetQualityLevel replaces the whole set with a preset, while the single setters adjust one value,
 * several of them clamping it first, and leave the level number alone. GetQualityLevel therefore
 * reports the last level applied even after values were changed one by one.
 */
#include "engine/render/QualitySettings.h"

#include "engine/render/RenderModule.h"

#include <algorithm>

namespace engine {

namespace {
// Looked up on each call rather than cached, so access follows whichever module is current.
QualityLevel& Q() { return RenderModule::Current().quality; }
} // namespace

const std::vector<std::string>& QualitySettings::names() {
    // The position in the list is the level number.
    static const std::vector<std::string> n{"Low", "Medium", "High"};
    return n;
}

QualityLevel QualitySettings::Preset(int level) {
    // Starts from the struct's defaults, so changing a default in QualityLevel changes the high
    // level, and a field not set in a case keeps its default there too.
    QualityLevel q;
    switch (std::clamp(level, 0, 2)) {
    case 0:
        q.renderScale = 0.6f; q.shadowDistance = 50.0f; q.shadows = ShadowQuality::HardOnly; q.antiAliasing = 0;
        q.textureMipLimit = 2; q.pixelLightCount = 1; q.lodBias = 0.5f; q.softParticles = false;
        q.shadowResolution = 512;
        break;
    case 1:
        q.renderScale = 0.85f; q.shadowDistance = 100.0f; q.shadows = ShadowQuality::All; q.antiAliasing = 2;
        q.textureMipLimit = 1; q.pixelLightCount = 2; q.lodBias = 1.0f; q.softParticles = true;
        q.shadowResolution = 1024;
        break;
    default: break; // the defaults are the high level
    }
    return q;
}

int QualitySettings::GetQualityLevel() { return RenderModule::Current().qualityLevel; }

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    RenderModule& rm = RenderModule::Current();
    rm.qualityLevel = std::clamp(level, 0, 2);
    // Overwrites every value, so earlier single-setter changes are lost; adjust values after
    // choosing a level, not before.
    rm.quality = Preset(rm.qualityLevel);
}

const QualityLevel& QualitySettings::current() { return Q(); }

float QualitySettings::renderScale() { return Q().renderScale; }
void QualitySettings::SetRenderScale(float scale) { Q().renderScale = std::clamp(scale, 0.1f, 2.0f); }
float QualitySettings::shadowDistance() { return Q().shadowDistance; }
// A negative distance becomes 0.
void QualitySettings::SetShadowDistance(float distance) { Q().shadowDistance = std::max(0.0f, distance); }
ShadowQuality QualitySettings::shadows() { return Q().shadows; }
void QualitySettings::SetShadows(ShadowQuality shadows) { Q().shadows = shadows; }
int QualitySettings::antiAliasing() { return Q().antiAliasing; }

void QualitySettings::SetAntiAliasing(int samples) {
    // Tests run from the largest down: 6 gives 4, 3 gives 2, and 1 or a negative count gives 0.
    Q().antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

int QualitySettings::globalTextureMipmapLimit() { return Q().textureMipLimit; }
void QualitySettings::SetGlobalTextureMipmapLimit(int limit) { Q().textureMipLimit = std::clamp(limit, 0, 8); }
int QualitySettings::pixelLightCount() { return Q().pixelLightCount; }
void QualitySettings::SetPixelLightCount(int count) { Q().pixelLightCount = std::max(0, count); }
float QualitySettings::lodBias() { return Q().lodBias; }
void QualitySettings::SetLodBias(float bias) { Q().lodBias = bias; }
int QualitySettings::maximumLODLevel() { return Q().maximumLODLevel; }
void QualitySettings::SetMaximumLODLevel(int level) { Q().maximumLODLevel = std::max(0, level); }
bool QualitySettings::softParticles() { return Q().softParticles; }
void QualitySettings::SetSoftParticles(bool on) { Q().softParticles = on; }

} // namespace engine
