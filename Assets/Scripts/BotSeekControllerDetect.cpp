// What the seekers perceive: the player's bounds, the search heat, the painted body's colour
// and each bot's detection step.

#include "BotSeekController.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"

using engine::Bounds;
using engine::Vector3;

namespace {

constexpr float kSightDecay = 0.7f;
constexpr float kBoundsFallbackSize = 4.0f;

} // namespace

Bounds BotSeekController::PlayerBounds() const {
    bool any = false;
    Bounds b;
    for (const auto& handle : playerRends) {
        const engine::Renderer* r = handle.get();
        if (!r) continue;
        if (any) b.Encapsulate(r->bounds());
        else b = r->bounds();
        any = true;
    }
    if (any) return b;
    const Vector3 c = playerTf ? playerTf->position() : Vector3::zero;
    return Bounds(c, Vector3::one * kBoundsFallbackSize);
}

float BotSeekController::SearchHeat() const {
    if (!searchEscalation || state != Searching) return 0.0f;
    const float full = chasePlayer ? roundTime : seekerHuntTime;
    return engine::Mathf::Clamp01((full - timeLeft) / engine::Mathf::Max(1.0f, escalationFullTime));
}

void BotSeekController::PollPlayerColor(float dt) {
    if (!camoAffectsVision) return;
    playerColorTimer -= dt;
    if (playerColorTimer > 0.0f) return;
    engine::Color c;
    if (TryGetAverageBodyColor(c)) playerAvgColor = c;
    playerColorTimer = playerColorRefresh;
}

void BotSeekController::Detect(SeekBot& b, float dt) {
    // Nothing detected this frame: accumulated sight fades.
    b.sightTimer = engine::Mathf::Max(0.0f, b.sightTimer - kSightDecay * dt);
}
