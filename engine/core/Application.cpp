/*
 * Static front over the current World, which stores the identifier and the quit, pause, hold and
 * headless flags. The World pointer is dereferenced unchecked, so one must exist before any call
 * here.
 */
#include "engine/core/Application.h"

#include "engine/core/Prefs.h"
#include "engine/core/World.h"

namespace engine {

namespace {
World& W() { return *World::Current(); }
} // namespace

const std::string& Application::identifier() { return W().appIdentifier_; }
void Application::SetIdentifier(std::string id) { W().appIdentifier_ = std::move(id); }

void Application::Quit() {
    Prefs::Save();
    W().quit_ = true;
}
bool Application::isQuitRequested() { return W().quit_; }

void Application::SetPaused(bool paused) {
    World& w = W();
    if (w.paused_ == paused) return;
    // Set before the broadcast, so a callback reading isPaused() sees the new state.
    w.paused_ = paused;
    if (paused) Prefs::Save();
    w.BroadcastPause(paused);
}
bool Application::isPaused() { return W().paused_; }

void Application::SetHeld(bool held) { W().held_ = held; }
bool Application::isHeld() { return W().held_; }

bool Application::isHeadless() { return W().headless_; }
void Application::SetHeadless(bool headless) { W().headless_ = headless; }

} // namespace engine
