// The seekers' calls into collaborators that arrive with later parts of the game: the body
// painter, the result popups, wall climbing, the root manager and the ad facade. Each does what
// an absent collaborator does, so a round runs without them (tests, or before the services).

#include "BotSeekController.h"

#include "VorliskPaint.h"
#include "WallClimber.h"

#include "engine/core/Object.h"
#include "engine/math/Color.h"

void BotSeekController::FindLaterCollaborators() {
    painter = engine::Object::FindObjectOfType<VorliskPaint>();
    climber = engine::Object::FindObjectOfType<WallClimber>();
}

bool BotSeekController::HasBodyPainter() const { return static_cast<bool>(painter); }

bool BotSeekController::TryGetAverageBodyColor(engine::Color& out) {
    VorliskPaint* p = painter.get();
    return p && p->TryGetAverageBodyColor(out);
}

bool BotSeekController::HasResultPopups() const { return false; }

void BotSeekController::ShowCaughtPopup() {}

bool BotSeekController::ShowVictoryPopup(int) { return false; }

void BotSeekController::ShowDefeatPopup(int) {}

void BotSeekController::HideResultPopups() {}

bool BotSeekController::DropPlayerToGround() {
    WallClimber* w = climber.get();
    if (!w) return false;
    w->DropToGround();
    return true;
}

void BotSeekController::RequestInterstitial() {}

bool BotSeekController::ShowRewarded(std::function<void()>) { return false; }
