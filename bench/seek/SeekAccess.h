#pragma once
// The seeker soak's and the stair shots' view into a BotSeekController: its state, its bots and
// points, and a seam that sends one bot to a point of the caller's choosing; and the raised level
// at the top of each room's staircase.

#include "BotSeekController.h"

#include "engine/core/Transform.h"

#include <limits>
#include <vector>

// The top of each room's staircase: the object it lies on, its height above the floor and the
// point a seeker is sent to.
struct RaisedLevel {
    const char* room;
    const char* name;
    const char* object;
    float rise;
    engine::Vector3 point;
};
constexpr RaisedLevel kRaised[] = {
    {"Room", "stage", "Floor_Stage", 14.0f, {42.0f, 14.0f, -35.0f}},
    {"Room2", "bunk", "BunkBed", 17.5f, {-37.5f, 17.5f, 38.0f}},
    {"Room3", "loft", "Floor_Loft", 21.0f, {29.0f, 21.0f, 24.0f}},
};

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
};
