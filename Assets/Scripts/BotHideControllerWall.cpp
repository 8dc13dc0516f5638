// Wall cling: the room's climb surfaces and a spot at height on one of them. Until it is built a
// room has no climb surfaces, so the hiding routine never asks for a wall spot and every bot takes
// its floor spot.

#include "BotHideController.h"

void BotHideController::BuildClimbSurfaces() { climbSurfaces.clear(); }

bool BotHideController::TryWallSpot(engine::Renderer*, const engine::Vector3&, float, engine::Vector3&,
                                    engine::Quaternion&, engine::Color&) {
    return false;
}
