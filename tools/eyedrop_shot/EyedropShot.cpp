// eyedrop_shot: the game with the eyedropper held on a wall once a round runs (README.md).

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

class EyedropHolder : public engine::Behaviour {
public:
    float holdAfter = kHoldDefault;

    void Update() override {
        auto* gmm = engine::Object::FindObjectOfType<GameModeManager>();
        auto* paint = engine::Object::FindObjectOfType<VorliskPaint>();
        if (!gmm || !paint || !gmm->RoundActive()) {
            since_ = -1.0f;
            return;
        }
        if (since_ < 0.0f) since_ = engine::Time::time();
        if (engine::Time::time() - since_ < holdAfter) return;
        if (!found_ && !(found_ = FindWallTouch(touch_))) return;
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
    float since_ = -1.0f;
    float next_ = 0.0f;
    bool found_ = false;
    engine::Vector2 touch_;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<engine::FlagDef> flags = scenes::CommandLineFlags();
    flags.push_back({"hold", "SECONDS", "hold the eyedropper from this far into the round", 0, 60, kHoldDefault});
    engine::AppOptions options;
    std::string error;
    switch (engine::AppOptions::Parse(argc, argv, flags, options, error)) {
    case engine::ParseStatus::Help: std::fputs(engine::AppOptions::Help(flags).c_str(), stdout); return 0;
    case engine::ParseStatus::Bad: std::fprintf(stderr, "eyedrop_shot: %s\n", error.c_str()); return 2;
    case engine::ParseStatus::Run: break;
    }
    const float hold = static_cast<float>(options.ExtraInt("hold", kHoldDefault));
    engine::App app(std::move(options));
    return app.Run([hold] {
        scenes::RegisterAll();
        engine::Object* holder = engine::Object::Create("EyedropHolder");
        holder->AddComponent<EyedropHolder>()->holdAfter = hold;
        engine::Object::DontDestroyOnLoad(holder);
    });
}
