#pragma once
// GameModeManager: round control of the game scene. When the scene starts it finds its
// collaborators, remembers where the player stands and shows Home. StartMode1/StartMode2 begin
// a round in which the player seeks or hides; ShowMenu ends whatever runs and returns to Home.
// It owns no clock and decides no outcome (the bot controllers do); everyone polls its state.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class Transform;
} // namespace engine

class BotHideController;
class BotManager;
class BotSeekController;
class JoystickMover;
class LevelManager;
class PoseSelectorUI;
class VorliskPaint;

class GameModeManager : public engine::Behaviour {
public:
    // Starts after ordinary components, so that Home is shown over collaborators that have
    // already started.
    static constexpr int kExecutionOrder = 50;

    // Root object of the Home-screen decorative characters (ObjectHome) — shown on Home,
    // hidden during a round.
    std::string homeDecorName = "ObjectHome";

    // Participants of one side of a round, the player included on its side.
    struct Slots {
        int hunters = 3;
        int fugitives = 5;
    };
    // Bot names by role: hiders first in spawn order, then seekers; the rest in neither.
    struct BotSplit {
        std::vector<std::string> hiders;
        std::vector<std::string> seekers;
    };
    // The player takes one slot of its own side; fewer names than slots give shorter lists.
    static BotSplit SplitBots(const std::vector<std::string>& botNames, Slots slots, bool playerSeeker);

    // From the end of a round start until the next return to Home.
    bool RoundActive() const { return roundActive; }
    // Mode of the last round started (not reset at Home).
    bool PlayerIsSeeker() const { return playerIsSeeker; }
    // Set by the seekers while they have spotted or caught the player.
    bool PlayerFrozen() const { return playerFrozen; }
    void SetPlayerFrozen(bool frozen) { playerFrozen = frozen; }
    // The hider bots' hide countdown runs in a round where the player seeks.
    bool SeekerHideCountdown() const;
    // Hider bots in play, plus the player when it hides.
    int FugitivesLeft() const;
    // Seeker bots of the round, plus the player when it seeks.
    int HuntersLeft() const;
    // The clock of the controller that owns the round (hider bots' when the player seeks);
    // 0 without that controller.
    int TimerSeconds() const;
    float TimerFraction() const;

    void StartMode1();
    void StartMode2();
    void ShowMenu();
    // Outside a round: shows the newly selected room and puts the player on its spawn.
    void RefreshSelectedLevel();

protected:
    void Start() override;

private:
    // What a bot controller reports; zeros without one.
    struct ControllerState {
        int botCount = 0;
        int timerSeconds = 0;
        float timerFraction = 0.0f;
        bool hideCountdownActive = false;
    };

    void BeginRound(bool playerSeeker);
    void ResetPlayerHome();
    void SetPlayerVisible(bool visible);
    void RestoreAllRagdolls();
    static void ClearNavMeshData();
    // Every spawned bot that still exists; none without a spawner.
    void SetBotsActive(bool active);
    // The spawned bots' names in spawn order.
    std::vector<std::string> BotNames() const;

    // The bot controllers, the lobby and the body painter are reached only through the
    // functions below. While a collaborator's class is not in the game yet, its function does
    // what an absent component does.
    // ShowMenu runs from Start, so what it calls must cope with a collaborator that has not
    // started yet.
    void FindLaterCollaborators();
    ControllerState HiderState() const;
    ControllerState SeekerState() const;
    // StopMode of the hider controller, then of the seeker controller.
    void StopControllers();
    void SetControllersRoom(const std::string& roomName);
    // The seeker controller's roomRootName, else the hider controller's, else "Room".
    std::string ControllersRoomName() const;
    // SetBots, then BeginCountdown when the list is not empty.
    void StartHiders(const std::vector<std::string>& names);
    // chasePlayer, SetBots and SetTargets, then StartSeeking when the list is not empty.
    void StartSeekers(bool chasePlayer, const std::vector<std::string>& names,
                      const std::vector<engine::Transform*>& targets);
    // The lobby's counts, or the defaults without a lobby.
    Slots LobbySlots() const;
    // CloseDrawing, then ResetPaint.
    void ClosePaint();
    // No pose is carried from a round into Home or the next round.
    void ClearPose();

    engine::Handle<BotManager> botMgr;
    engine::Handle<BotHideController> hideCtrl;
    engine::Handle<BotSeekController> seekCtrl;
    engine::Handle<LevelManager> levelMgr;
    engine::Handle<JoystickMover> mover;
    engine::Handle<VorliskPaint> painter;
    engine::Handle<PoseSelectorUI> poseSel;
    engine::Handle<engine::Transform> playerTf;
    engine::Vector3 playerHomePos;
    engine::Quaternion playerHomeRot;
    engine::Vector3 playerHomeScale = engine::Vector3::one;
    bool playerHomeCaptured = false;
    engine::Handle<engine::Transform> homeDecor;

    bool roundActive = false;
    bool playerIsSeeker = false;
    bool playerFrozen = false;
};
