// Round control of the hider bots: the hide countdown, the seek phase and the shot verdicts.

#include "BotHideController.h"

void BotHideController::SetBots(const std::vector<std::string>& names) { botNames = names; }

void BotHideController::BeginCountdown() {}

void BotHideController::StopMode() {}

bool BotHideController::TryShootAim(engine::Vector3, engine::Vector3, float, float) { return false; }

bool BotHideController::TryShoot(engine::Object*) { return false; }
