// The hiders' calls into collaborators that arrive with later parts of the game: the result
// popups and the ad facade. Each does what an absent collaborator does, so a round runs without
// them: the status text stands in for the victory and time-up popups, and no extra time is
// offered or granted.

#include "BotHideController.h"

void BotHideController::FindLaterCollaborators() {}

bool BotHideController::ShowVictoryPopup(const std::string&, int, int) { return false; }

bool BotHideController::ShowTimeUpPopup(std::function<void()>, std::function<void()>) { return false; }

void BotHideController::ShowDefeatPopup(const std::string&, int, int) {}

void BotHideController::HideResultPopups() {}

bool BotHideController::ShowRewarded(std::function<void()>) { return false; }
