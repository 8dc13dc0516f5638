#pragma once
// LoadingScreen: the one timed transition of the game. The authored overlay "LoadingCanvas"
// comes up over everything, its bar "Bg/Pro/Fill" fills from the left on unscaled time, then
// the caller's completion action runs. The medium-rectangle ad is up while it fills; when it
// ends an interstitial is asked for. ShowInstant puts the overlay up at once, without a timer,
// before the game scene reloads for a character change.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <functional>

namespace engine {
class Image;
class Object;
} // namespace engine

class LoadingScreen : public engine::Behaviour {
public:
    // Seconds for the bar to fill from 0 to 1 on each loading transition; at least 0.05 is used.
    float duration = 1.2f;

    // Show with the instance's duration.
    static void Run(std::function<void()> onComplete);
    static void Run(float seconds, std::function<void()> onComplete);
    // The overlay with the bar at 6 %, no timer, no callback; up until the scene reloads or a
    // timed transition ends.
    static void ShowInstant();

    // A Show while the bar fills restarts it: the earlier completion action never runs. Without
    // the overlay the action runs at once, inside the call.
    void Show(float seconds, std::function<void()> onComplete);

protected:
    void Awake() override;

private:
    // Shortest fill (s): the bar shows at least one frame of progress and one frame full.
    static constexpr float kMinSeconds = 0.05f;
    // Bar of the untimed overlay, 0..1.
    static constexpr float kInstantFill = 0.06f;

    // The registered instance; else the first active one; else one on a new object
    // "LoadingScreenRunner".
    static LoadingScreen* Instance();
    // Looks the overlay and its bar up, once while the overlay exists.
    void Resolve();
    // Up, drawn above its siblings, the bar at `amount`.
    void Raise(float amount);
    void SetFill(float amount);
    engine::Routine Fill(float seconds, std::function<void()> onComplete);
    // The medium-rectangle ad's switch, logged as "Show MREC" / "Off MREC".
    static void SetMrec(bool on);

    engine::Handle<engine::Object> canvasGO;
    engine::Handle<engine::Image> fill;
    engine::RoutineHandle running;
    bool resolved = false;

    static engine::Handle<LoadingScreen> _instance;
};
