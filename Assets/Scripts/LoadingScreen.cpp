#include "LoadingScreen.h"

#include "SceneUI.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"

#include <utility>

using engine::Object;

engine::Handle<LoadingScreen> LoadingScreen::_instance;

void LoadingScreen::Awake() {
    if (!_instance) _instance = this;
}

LoadingScreen* LoadingScreen::Instance() {
    if (LoadingScreen* registered = _instance.get()) return registered;
    _instance = Object::FindObjectOfType<LoadingScreen>();
    if (!_instance) _instance = Object::Create("LoadingScreenRunner")->AddComponent<LoadingScreen>();
    return _instance.get();
}

void LoadingScreen::Run(std::function<void()> onComplete) {
    LoadingScreen* screen = Instance();
    screen->Show(screen->duration, std::move(onComplete));
}

void LoadingScreen::Run(float seconds, std::function<void()> onComplete) {
    Instance()->Show(seconds, std::move(onComplete));
}

void LoadingScreen::ShowInstant() {
    LoadingScreen* screen = Instance();
    screen->Resolve();
    if (screen->canvasGO) screen->Raise(kInstantFill);
}

void LoadingScreen::Show(float seconds, std::function<void()> onComplete) {
    SetMrec(true);
    Resolve();
    if (!canvasGO) {
        if (onComplete) onComplete();
        // Nothing else would take the medium rectangle down until the next loading screen ends.
        SetMrec(false);
        return;
    }
    if (running) StopCoroutine(running);
    running = StartCoroutine(Fill(seconds, std::move(onComplete)));
}

void LoadingScreen::Resolve() {
    if (resolved && canvasGO) return;
    resolved = true;
    Object* canvas = SceneUI::FindInScene("LoadingCanvas");
    canvasGO = canvas;
    if (!canvas) return;
    engine::Transform* bar = canvas->transform()->Find("Bg/Pro/Fill");
    engine::Image* image = bar ? bar->object()->GetComponent<engine::Image>() : nullptr;
    if (!image)
        for (engine::Image* candidate : canvas->GetComponentsInChildren<engine::Image>(true))
            if (candidate->type == engine::Image::Type::Filled) {
                image = candidate;
                break;
            }
    fill = image;
    canvas->SetActive(false);
}

void LoadingScreen::Raise(float amount) {
    Object* canvas = canvasGO.get();
    canvas->SetActive(true);
    canvas->transform()->SetAsLastSibling();
    SetFill(amount);
}

void LoadingScreen::SetFill(float amount) {
    if (engine::Image* image = fill.get()) image->SetFillAmount(amount);
}

engine::Routine LoadingScreen::Fill(float seconds, std::function<void()> onComplete) {
    Raise(0.0f);
    seconds = engine::Mathf::Max(seconds, kMinSeconds);
    // Unscaled: the bar moves on while the game's clock stands still.
    for (float t = 0.0f; t < seconds;) {
        t += engine::Time::unscaledDeltaTime();
        SetFill(engine::Mathf::Clamp01(t / seconds));
        co_await engine::NextFrame();
    }
    SetFill(1.0f);
    co_await engine::NextFrame();

    if (Object* canvas = canvasGO.get()) canvas->SetActive(false);
    running = {};
    // The action first: a loading screen it starts comes up before the ad switches below.
    if (onComplete) onComplete();
    SetMrec(false);
    // The interstitial request goes to the root manager once the services are in the game.
}

void LoadingScreen::SetMrec(bool on) {
    // The ad facade arrives with the services; until then only the line is written.
    engine::Log::Info(on ? "Show MREC" : "Off MREC");
}
