/*
 * Converts between Key values and their names through one table indexed by the enum value. KeyName
 * indexes it directly, while KeyFromName tries digits and short aliases first and then searches it
 * in order.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

// Must list names in exactly the order of Key; an entry out of step would misname the keys after
// it.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames{
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7",
    "Digit8", "Digit9", "Space", "Enter", "Escape", "Backspace", "Tab", "Delete", "LeftArrow", "RightArrow",
    "UpArrow", "DownArrow", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Differing lengths never match, so the loop can index both strings with i.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

} // namespace

Key KeyFromName(std::string_view name) {
    // Relies on Digit0 to Digit9 being consecutive: "7" gives Digit0 + 7, which is Digit7.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (name[0] - '0'));
    if (EqualNoCase(name, "Return")) return Key::Enter;
    if (EqualNoCase(name, "Esc")) return Key::Escape;
    if (EqualNoCase(name, "Left")) return Key::LeftArrow;
    if (EqualNoCase(name, "Right")) return Key::RightArrow;
    if (EqualNoCase(name, "Up")) return Key::UpArrow;
    if (EqualNoCase(name, "Down")) return Key::DownArrow;
    // Starts past "None", which falls through to the same result as an unknown name.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (EqualNoCase(name, kNames[i])) return static_cast<Key>(i);
    return Key::None;
}

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : "None";
}

} // namespace engine
