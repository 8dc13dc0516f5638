#pragma once
// Screen: size of the window's drawable area in pixels (1280 × 720 unless the app says
// otherwise), its density and the safe area. Set by the app's driver.

#include "engine/math/Rect.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    // Dots per inch; 96 on the desktop.
    static float dpi();
    // The part of the screen not covered by notches or bars, in pixels.
    static Rect safeArea();

    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // An empty rect means the whole screen.
    static void SetSafeArea(const Rect& area);
};

} // namespace engine
