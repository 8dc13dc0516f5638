#pragma once
// The seeker controller's round state, reached by the seek soaks.

#include "BotSeekController.h"

#include "engine/core/Transform.h"

#include <limits>
#include <vector>

struct BotSeekAccess {
    static BotSeekController::State State(const BotSeekController& c) { return c.state; }
    static const std::vector<BotSeekController::SeekBot>& Bots(const BotSeekController& c) { return c.bots; }
    static const std::vector<engine::Vector3>& Points(const BotSeekController& c) { return c.searchPoints; }
    static std::vector<BotSeekController::SeekBot>& Bots(BotSeekController& c) { return c.bots; }
    static float FloorY(const BotSeekController& c) { return c.floorY; }
    // Adds `p` to the round's points and sends `b` there as its first point.
    static void SendTo(BotSeekController& c, BotSeekController::SeekBot& b, const engine::Vector3& p) {
        c.searchPoints.push_back(p);
        c.checkedAt.push_back(-9999.0f);
        c.claimed.push_back(true);
        b.targetIdx = static_cast<int>(c.searchPoints.size()) - 1;
        b.targetBudget = BotSeekController::TargetBudget(engine::Vector3::Distance(b.tf->position(), p), c.walkSpeed);
        b.targetTimer = b.progressTimer = b.noProgressTimer = 0.0f;
        b.bestDist = std::numeric_limits<float>::max();
        b.progressAnchor = b.tf->position();
    }

    // The camouflage soak.
    static bool Spotting(const BotSeekController& c) { return c._spotting; }
    static int SpotBot(const BotSeekController& c) { return c._spotBot; }
    static engine::Vector3 Eye(const BotSeekController::SeekBot& b) { return BotSeekController::Eye(b); }
    static engine::Vector3 SightPoint(BotSeekController& c) {
        c.playerBounds = c.PlayerBounds();
        return c.playerBounds.center;
    }
    static bool ColorBehindPlayer(BotSeekController& c, const engine::Vector3& eye, engine::Color& out) {
        c.playerBounds = c.PlayerBounds();
        return c.ColorBehindPlayer(eye, out);
    }
};
