// eyedrop_shot: the game with the eyedropper held on a wall once a round runs (README.md).

#include "CameraController.h"
#include "GameModeManager.h"
#include "Scenes.h"
#include "VorliskPaint.h"
#include "tests/game/eyedrop/VorliskPaintEyedropAccess.h"

#include "engine/app/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <cstdio>
#include <string>

namespace {

constexpr float kLogEvery = 0.5f;
constexpr int kHoldDefault = 2;
// Where the wall is looked for first, as fractions of the screen: high and left, above the bots
// around the player and away from the magnifier.
constexpr float kTouchAcross = 0.3f;
constexpr float kTouchUp = 0.8f;
// Pixels of one scene drag that orbits the camera before the hold.
constexpr float kDragStep = 20.0f;

class EyedropHolder : public engine::Behaviour {
public:
    float holdAfter = kHoldDefault;
    // Degrees the camera is orbited, by scene drags as a player makes them, before the hold.
    float turn = 0.0f;

    void Update() override {
        auto* gmm = engine::Object::FindObjectOfType<GameModeManager>();
        auto* paint = engine::Object::FindObjectOfType<VorliskPaint>();
        if (!gmm || !paint || !gmm->RoundActive()) {
            since_ = -1.0f;
            return;
        }
        if (since_ < 0.0f) since_ = engine::Time::time();
        // The turn first, so the camera has settled by the time the finger lands.
        if (TurnStep() || engine::Time::time() - since_ < holdAfter) return;
        if (!found_ && !(found_ = FindWallTouch(touch_, kTouchAcross, kTouchUp))) return;
        VorliskPaintEyedropAccess::SetMode(*paint, VorliskPaint::Mode::Eyedrop);
        VorliskPaintEyedropAccess::EyedropAt(*paint, touch_);
        if (engine::Time::time() >= next_) {
            next_ = engine::Time::time() + kLogEvery;
            const engine::Color c = VorliskPaintEyedropAccess::Brush(*paint);
            engine::Log::Info("[EyedropShot] touch (" + std::to_string(touch_.x) + ", " + std::to_string(touch_.y) +
                              ") brush (" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
                              std::to_string(c.b) + ")");
        }
    }

private:
    // One drag of the orbit a frame until the turn is done; true while it goes on.
    bool TurnStep() {
        auto* rig = engine::Object::FindObjectOfType<CameraController>();
        if (!rig || turned_ >= turn || rig->orbitDragSpeed <= 0.0f) return false;
        rig->OrbitYaw(kDragStep);
        turned_ += kDragStep * rig->orbitDragSpeed;
        return true;
    }

    float turned_ = 0.0f;
    float since_ = -1.0f;
    float next_ = 0.0f;
    bool found_ = false;
    engine::Vector2 touch_;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<engine::FlagDef> flags = scenes::CommandLineFlags();
    flags.push_back({"hold", "SECONDS", "hold the eyedropper from this far into the round", 0, 60, kHoldDefault});
    flags.push_back({"turn", "DEG", "orbit the camera this far by scene drags before the hold", 0, 360, 0});
    engine::AppOptions options;
    std::string error;
    switch (engine::AppOptions::Parse(argc, argv, flags, options, error)) {
    case engine::ParseStatus::Help: std::fputs(engine::AppOptions::Help(flags).c_str(), stdout); return 0;
    case engine::ParseStatus::Bad: std::fprintf(stderr, "eyedrop_shot: %s\n", error.c_str()); return 2;
    case engine::ParseStatus::Run: break;
    }
    const float hold = static_cast<float>(options.ExtraInt("hold", kHoldDefault));
    const float turn = static_cast<float>(options.ExtraInt("turn", 0));
    engine::App app(std::move(options));
    return app.Run([hold, turn] {
        scenes::RegisterAll();
        engine::Object* holder = engine::Object::Create("EyedropHolder");
        auto* h = holder->AddComponent<EyedropHolder>();
        h->holdAfter = hold;
        h->turn = turn;
        engine::Object::DontDestroyOnLoad(holder);
    });
}
