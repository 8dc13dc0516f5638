/*
 * Keeps one process-wide screen state, whose setters hold the size to at least 1 × 1 and the
 * density above zero.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
    Rect safeArea;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }

Rect Screen::safeArea() {
    // The fallback is worked out on each read, so it follows later SetSize calls; a stored safe
    // area does not.
    const Rect& a = S().safeArea;
    if (a.width <= 0.0f || a.height <= 0.0f)
        return {0.0f, 0.0f, static_cast<float>(S().width), static_cast<float>(S().height)};
    return a;
}

void Screen::SetSize(int width, int height) {
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}

void Screen::SetDpi(float dpi) { S().dpi = dpi > 0.0f ? dpi : 96.0f; }
void Screen::SetSafeArea(const Rect& area) { S().safeArea = area; }

} // namespace engine
