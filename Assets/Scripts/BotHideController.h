#pragma once
// BotHideController: the hider bots of both modes and, while the player seeks, the referee of
// the round. Round control hands it the room and the hider bots; BeginCountdown shrinks the
// bots, runs the hide countdown while they take their spots, then the seek phase until every
// hider is found or the clock runs out. It also judges the player's shots.
//
// Lengths are world units, times seconds.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class Object;
} // namespace engine

class BotHideController : public engine::Behaviour {
public:
    // Seconds of the hide countdown.
    float hideDelay = 30.0f;
    // Seconds the player has to find every hider once they are hidden.
    float seekTime = 60.0f;
    // Room whose objects the bots hide by (round control writes the level's room).
    std::string roomRootName = "Room";
    std::vector<std::string> botNames{"Bot1", "Bot2", "Bot3", "Bot4"};

    void SetBots(const std::vector<std::string>& names);
    void BeginCountdown();
    void StopMode();

    bool Active() const { return false; }
    bool HideCountdownActive() const { return false; }
    int TimerSeconds() const { return 0; }
    float TimerFraction() const { return 0.0f; }
    // Living hider bots.
    int BotCount() const { return 0; }

    // Shot verdicts: true when a hider was killed.
    bool TryShootAim(engine::Vector3 origin, engine::Vector3 dir, float maxRange, float aimAssist);
    bool TryShoot(engine::Object* hitGo);
};
