#pragma once
// The hider controller in small hand-built worlds (the seekers' room boxes and the game's own bot
// template) and in the game's rooms, with access to its round state.

#include "../seek/SeekFixture.h"

#include "BotHideController.h"

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/testing/Harness.h"

#include <memory>
#include <vector>

// The controller's private round state, for tests.
struct BotHideAccess {
    using Bot = BotHideController::Bot;
    using Cand = BotHideController::Cand;
    using View = BotHideController::View;
    static std::vector<Bot>& Bots(BotHideController& c) { return c.bots; }
    static float& SeekTimer(BotHideController& c) { return c.seekTimer; }
    static bool Seeking(const BotHideController& c) { return c.seeking; }
    static bool Over(const BotHideController& c) { return c.over; }
    static bool Triggered(const BotHideController& c) { return c.triggered; }
    static bool Hiding(const BotHideController& c) { return c.IsRunning(c.hiding); }
    // The seek phase without the countdown (and without the shrink it brings).
    static void BeginSeekPhase(BotHideController& c) {
        c.armed = true;
        c.BeginSeekPhase();
    }
    static void AddSeekTime(BotHideController& c) { c.AddSeekTime(); }
    static std::vector<engine::Handle<engine::Renderer>>& HideObjects(BotHideController& c) { return c.hideObjects; }
    static void BuildHideObjects(BotHideController& c) { c.BuildHideObjects(); }
    static View MakeView(const engine::Vector3& pPos, const engine::Vector3& eye, const engine::Vector3& fwd,
                         float botY) {
        return View{pPos, eye, fwd, botY};
    }
    static bool ScoreObject(BotHideController& c, engine::Renderer* o, const View& v, Cand& out) {
        return c.ScoreObject(o, v, out);
    }
    static std::vector<BotHideController::Pair> PairsFrom(BotHideController& c, std::vector<Cand>& cands,
                                                          const View& v) {
        return c.PairsFrom(cands, v);
    }
    static void TeleportAndHide(BotHideController& c, Bot& b, const engine::Vector3& spot) {
        c.TeleportAndHide(b, spot);
    }
    static void TeleportAndHideWall(BotHideController& c, Bot& b, const engine::Vector3& spot,
                                    const engine::Quaternion& rot, const engine::Color& camo) {
        c.TeleportAndHideWall(b, spot, rot, camo);
    }
    static SurfaceColorSampler& Sampler(BotHideController& c) { return c.sampler; }
};

namespace hidetest {

// A clock that moves `step` seconds at every read.
class StepClock final : public engine::RealClock {
public:
    explicit StepClock(double step) : step_(step) {}
    double Now() override {
        const double t = now_;
        now_ += step_;
        return t;
    }

private:
    double now_ = 0.0;
    double step_;
};

// A hider controller, started (its scene start has run), with the hider bots `names`.
inline BotHideController* MakeController(engine::testkit::Harness& h, const std::vector<std::string>& names) {
    auto* c = engine::Object::Create("BotHideController")->AddComponent<BotHideController>();
    h.Step(1);
    c->SetBots(names);
    return c;
}

} // namespace hidetest
