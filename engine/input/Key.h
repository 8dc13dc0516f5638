#pragma once
// Keys of the keyboard, by what they mean (not by layout position).

#include <string_view>

namespace engine {

enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Backspace, Tab, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "A", "Space", "Escape", "F9", "LeftArrow", "0" (or "Digit0"), ...; case-insensitive.
// Key::None when unknown.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

} // namespace engine
