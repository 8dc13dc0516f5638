// The seekers' calls into collaborators that arrive with later parts of the game: the body
// painter, the result popups, wall climbing, the root manager and the ad facade. Each does what
// an absent collaborator does, so a round runs without them (tests, or before the services).

#include "BotSeekController.h"

#include "engine/math/Color.h"

void BotSeekController::FindLaterCollaborators() {}

bool BotSeekController::TryGetAverageBodyColor(engine::Color&) { return false; }

bool BotSeekController::ShowVictoryPopup(int) { return false; }

void BotSeekController::ShowDefeatPopup(int) {}

void BotSeekController::HideResultPopups() {}

bool BotSeekController::DropPlayerToGround() { return false; }

void BotSeekController::RequestInterstitial() {}

bool BotSeekController::ShowRewarded(std::function<void()>) { return false; }
