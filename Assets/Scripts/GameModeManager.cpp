/*
 * Switches the scene between the menu and a round, and reports the round's counts and clock. Start
 * finds the collaborators, remembers the player's authored pose and shows the menu; StartMode1 and
 * StartMode2 both go through BeginRound and differ in the player's side. BeginRound and ShowMenu
 * share the steps that stop the controllers and undo the last round, and both change roundActive
 * last. The getters hold no state of their own but read the two bot controllers. Collaborators may
 * be absent: the steps that need one are skipped or use a default.
 */
#include "GameModeManager.h"

#include "BotHideController.h"
#include "BotManager.h"
#include "BotSeekController.h"
#include "JoystickMover.h"
#include "LevelManager.h"
#include "PlayerRef.h"
#include "PoseSelectorUI.h"
#include "Ragdoll.h"
#include "RoomShadows.h"
#include "SceneUI.h"
#include "VorliskPaint.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstddef>

using engine::Object;
using engine::Transform;

// The player fills one slot of the side played, bots the rest. Six names with 5 fugitives and 1
// hunter give 5 hiders and no seekers if the player seeks, or 4 hiders and 1 seeker if the player
// hides, leaving the sixth name unused. Hiders are served first, so a short list costs seekers
// before it costs hiders.
GameModeManager::BotSplit GameModeManager::SplitBots(const std::vector<std::string>& botNames, Slots slots,
                                                     bool playerSeeker) {
    const size_t hiders = static_cast<size_t>(std::max(0, slots.fugitives - (playerSeeker ? 0 : 1)));
    const size_t seekers = static_cast<size_t>(std::max(0, slots.hunters - (playerSeeker ? 1 : 0)));
    BotSplit split;
    const size_t hiderEnd = std::min(hiders, botNames.size());
    const size_t seekerEnd = std::min(hiderEnd + seekers, botNames.size());
    split.hiders.assign(botNames.begin(), botNames.begin() + static_cast<std::ptrdiff_t>(hiderEnd));
    split.seekers.assign(botNames.begin() + static_cast<std::ptrdiff_t>(hiderEnd),
                         botNames.begin() + static_cast<std::ptrdiff_t>(seekerEnd));
    return split;
}

// ---- round state ------------------------------------------------------------------------

bool GameModeManager::SeekerHideCountdown() const {
    return roundActive && playerIsSeeker && HiderState().hideCountdownActive;
}

int GameModeManager::FugitivesLeft() const { return HiderState().botCount + (playerIsSeeker ? 0 : 1); }

int GameModeManager::HuntersLeft() const { return SeekerState().botCount + (playerIsSeeker ? 1 : 0); }

int GameModeManager::TimerSeconds() const {
    // The clock belongs to the controller of the opposing bots: a seeking player reads the hiders'
    // timer, a hiding player the seekers'.
    return playerIsSeeker ? HiderState().timerSeconds : SeekerState().timerSeconds;
}

float GameModeManager::TimerFraction() const {
    return playerIsSeeker ? HiderState().timerFraction : SeekerState().timerFraction;
}

// ---- scene start ------------------------------------------------------------------------

void GameModeManager::Start() {
    FindLaterCollaborators();
    botMgr = Object::FindObjectOfType<BotManager>();
    hideCtrl = Object::FindObjectOfType<BotHideController>();
    seekCtrl = Object::FindObjectOfType<BotSeekController>();
    levelMgr = Object::FindObjectOfType<LevelManager>();
    mover = Object::FindObjectOfType<JoystickMover>();

    // The pose has to be saved before ShowMenu at the end, because ShowMenu calls ResetPlayerHome,
    // which may move the player to a level's spawn.
    if (Transform* player = PlayerRef::ResolveTransform("Player")) {
        playerTf = player;
        playerHomePos = player->position();
        playerHomeRot = player->rotation();
        playerHomeScale = player->localScale();
        playerHomeCaptured = true;
    }

    if (Object* decor = SceneUI::FindInScene(homeDecorName)) homeDecor = decor->transform();

    SceneUI::EnsureEventSystem();
    ShowMenu();
}

// ---- round start and Home ---------------------------------------------------------------

void GameModeManager::StartMode1() { BeginRound(true); }

void GameModeManager::StartMode2() { BeginRound(false); }

void GameModeManager::BeginRound(bool playerSeeker) {
    // roundActive keeps its old value until the end: the controllers see the new mode, but not
    // yet an active round, while they start.
    playerIsSeeker = playerSeeker;
    playerFrozen = false;

    SetPlayerVisible(true);
    if (homeDecor) homeDecor->object()->SetActive(false);

    // The room is applied first so that CurrentRoomName refers to it, and the controllers get the
    // name before RoomShadows below asks for it through ControllersRoomName.
    if (levelMgr) {
        levelMgr->ApplyActiveRoom();
        SetControllersRoom(levelMgr->CurrentRoomName());
    }
    RoomShadows::DisableCasting(ControllersRoomName());
    ClearNavMeshData();

    // Bots must exist before they are switched on and before BotNames is read for the split. The
    // controllers stop before ragdolls, player and paint are reset, so the last round is over by
    // then.
    if (botMgr) botMgr->EnsureSpawned();
    StopControllers();
    SetBotsActive(true);
    RestoreAllRagdolls();
    ResetPlayerHome();
    ClosePaint();
    ClearPose();

    const std::vector<std::string> names = BotNames();
    const BotSplit split = SplitBots(names, LobbySlots(), playerSeeker);
    StartHiders(split.hiders);
    // The hiding bots become the seekers' targets; names that match no object are left out. The
    // player is not in this list but is passed separately through chasePlayer.
    std::vector<Transform*> targets;
    for (const std::string& name : split.hiders)
        if (Object* bot = Object::Find(name)) targets.push_back(bot->transform());
    StartSeekers(!playerSeeker, split.seekers, targets);

    roundActive = true;
    engine::Log::Info("[GameMode] Round start: playerSeeker=" + std::string(playerSeeker ? "True" : "False") +
                      " -> hiderBots=" + std::to_string(split.hiders.size()) +
                      ", seekerBots=" + std::to_string(split.seekers.size()) + " (of " +
                      std::to_string(names.size()) + " spawned)");
}

// The menu always returns to level 0. RestoreAllRagdolls runs before the bots are switched off,
// and the player's renderers are hidden after the move home.
void GameModeManager::ShowMenu() {
    playerFrozen = false;
    if (levelMgr) {
        levelMgr->SetLevel(0);
        levelMgr->ApplyActiveRoom();
    }
    RoomShadows::DisableCasting(levelMgr ? levelMgr->CurrentRoomName() : std::string("Room"));
    StopControllers();
    RestoreAllRagdolls();
    SetBotsActive(false);
    ResetPlayerHome();
    ClosePaint();
    ClearPose();
    SetPlayerVisible(false);
    if (homeDecor) homeDecor->object()->SetActive(true);
    roundActive = false;
}

void GameModeManager::RefreshSelectedLevel() {
    // During a round a new selection must not swap the room or move the player.
    if (roundActive) return;
    // Navigation data is dropped when ApplyActiveRoom returns true; the player is put back in
    // either case.
    if (levelMgr && levelMgr->ApplyActiveRoom()) ClearNavMeshData();
    ResetPlayerHome();
}

// ---- steps --------------------------------------------------------------------------------

void GameModeManager::ResetPlayerHome() {
    Transform* player = playerTf.get();
    if (!player) return;
    engine::Vector3 pos;
    engine::Quaternion rot;
    // A spawn point from the level comes first, then the pose saved in Start. With neither, the
    // player stays untouched, scale included.
    if (!(levelMgr && levelMgr->TryGetSpawn(pos, rot))) {
        if (!playerHomeCaptured) return;
        pos = playerHomePos;
        rot = playerHomeRot;
    }
    // A disabled controller lets the transform jump without colliding on the way.
    auto* cc = player->object()->GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    if (playerHomeCaptured) player->SetLocalScale(playerHomeScale);
    player->SetPositionAndRotation(pos, rot);
    if (cc) cc->SetEnabled(true);
    // The wedge rescue's last free spot belongs to the old place.
    if (mover) mover->ForgetFreeSpot();
}

void GameModeManager::SetPlayerVisible(bool visible) {
    Transform* player = playerTf.get();
    // Switches renderers and not the object, so the player stays active while hidden.
    if (!player) return;
    for (engine::Renderer* r : player->object()->GetComponentsInChildren<engine::Renderer>(true))
        r->SetEnabled(visible);
}

void GameModeManager::RestoreAllRagdolls() {
    for (Ragdoll* ragdoll : Object::FindObjectsOfType<Ragdoll>(true)) ragdoll->Teardown();
}


void GameModeManager::ClearNavMeshData() { engine::NavMesh::RemoveAllNavMeshData(); }

void GameModeManager::SetBotsActive(bool active) {
    if (!botMgr) return;
    // The handles can outlive their bots, hence the test on each one.
    for (const engine::Handle<Transform>& bot : botMgr->Bots())
        if (bot) bot->object()->SetActive(active);
}

std::vector<std::string> GameModeManager::BotNames() const {
    return botMgr ? botMgr->BotNames() : std::vector<std::string>{};
}

// ---- bot controllers, lobby, body painter -----------------------------------------------------

void GameModeManager::FindLaterCollaborators() {
    painter = Object::FindObjectOfType<VorliskPaint>();
    poseSel = Object::FindObjectOfType<PoseSelectorUI>();
}

GameModeManager::ControllerState GameModeManager::HiderState() const {
    const BotHideController* hide = hideCtrl.get();
    // Without the controller the getters above work on a default ControllerState instead of
    // failing.
    if (!hide) return {};
    return {hide->BotCount(), hide->TimerSeconds(), hide->TimerFraction(), hide->HideCountdownActive()};
}

GameModeManager::ControllerState GameModeManager::SeekerState() const {
    const BotSeekController* seek = seekCtrl.get();
    if (!seek) return {};
    // Seekers have no hide countdown, so that field is fixed to false.
    return {seek->BotCount(), seek->TimerSeconds(), seek->TimerFraction(), false};
}

void GameModeManager::StopControllers() {
    if (BotHideController* hide = hideCtrl.get()) hide->StopMode();
    if (BotSeekController* seek = seekCtrl.get()) seek->StopMode();
}

void GameModeManager::SetControllersRoom(const std::string& roomName) {
    if (BotHideController* hide = hideCtrl.get()) hide->roomRootName = roomName;
    if (BotSeekController* seek = seekCtrl.get()) seek->roomRootName = roomName;
}

std::string GameModeManager::ControllersRoomName() const {
    // After SetControllersRoom both hold the same name, so which is asked first matters only when
    // no LevelManager has set it.
    if (const BotSeekController* seek = seekCtrl.get()) return seek->roomRootName;
    if (const BotHideController* hide = hideCtrl.get()) return hide->roomRootName;
    return "Room";
}

void GameModeManager::StartHiders(const std::vector<std::string>& names) {
    BotHideController* hide = hideCtrl.get();
    if (!hide) return;
    // Handed over even when empty, so the controller learns that no bot hides; the countdown
    // itself needs at least one name.
    hide->SetBots(names);
    if (!names.empty()) hide->BeginCountdown();
}

void GameModeManager::StartSeekers(bool chasePlayer, const std::vector<std::string>& names,
                                   const std::vector<Transform*>& targets) {
    BotSeekController* seek = seekCtrl.get();
    if (!seek) return;
    // Side, bots and targets are all set before StartSeeking, which can then rely on them from its
    // first step.
    seek->chasePlayer = chasePlayer;
    seek->SetBots(names);
    seek->SetTargets(targets);
    if (!names.empty()) seek->StartSeeking();
}

// Each round takes its slot counts from a default Slots value.
GameModeManager::Slots GameModeManager::LobbySlots() const { return {}; }

void GameModeManager::ClosePaint() {
    VorliskPaint* paint = painter.get();
    if (!paint) return;
    // Drawing is closed before the paint is reset, so no open session is left working on a cleared
    // body.
    paint->CloseDrawing();
    paint->ResetPaint();
}

void GameModeManager::ClearPose() {
    if (PoseSelectorUI* pose = poseSel.get()) pose->ClearSelection();
}
