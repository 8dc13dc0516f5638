#pragma once
// Application: identity of the app, quit, pause and the hold that a full-screen ad puts
// on the game.

#include <string>

namespace engine {

class Application {
public:
    // The app's identifier; stored keys of the game are composed with it.
    static const std::string& identifier();
    static void SetIdentifier(std::string id);

    static void Quit();
    static bool isQuitRequested();

    // Raises OnApplicationPause on every behaviour, on real transitions only; pausing
    // also saves the prefs.
    static void SetPaused(bool paused);
    static bool isPaused();

    // While held, Update, routines, animation and the game clocks stop; input, the
    // main-thread queue, the interface and rendering go on.
    static void SetHeld(bool held);
    static bool isHeld();

    // True in a run without a window.
    static bool isHeadless();
    static void SetHeadless(bool headless);
};

} // namespace engine
