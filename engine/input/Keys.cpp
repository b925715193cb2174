/*
 * Converts between Key values and two kinds of text, control-path names and on-screen labels, by
 * arithmetic on the enum's order. Letters, digits and F-keys are computed from their offset within
 * a run, and the sixteen keys in between come from one table. Reordering a run, or the table
 * without the enum, breaks both directions.
 */
#include "engine/input/Keys.h"

#include <array>
#include <cctype>

namespace vl {
namespace {

struct KeyNames {
    const char* name;
    const char* display;
};

// Indexed by key minus Space, so the rows must keep the enum's order from Space to RightArrow.
constexpr std::array<KeyNames, 16> namedKeys{{
    {"space", "Space"},
    {"enter", "Enter"},
    {"keypadEnter", "Keypad Enter"},
    {"escape", "Escape"},
    {"tab", "Tab"},
    {"backspace", "Backspace"},
    {"leftShift", "Left Shift"},
    {"rightShift", "Right Shift"},
    {"leftControl", "Left Control"},
    {"rightControl", "Right Control"},
    {"leftAlt", "Left Alt"},
    {"rightAlt", "Right Alt"},
    {"upArrow", "Up Arrow"},
    {"downArrow", "Down Arrow"},
    {"leftArrow", "Left Arrow"},
    {"rightArrow", "Right Arrow"},
}};

constexpr int firstDigit = static_cast<int>(Key::Digit0);
constexpr int firstNamed = static_cast<int>(Key::Space);
constexpr int firstF = static_cast<int>(Key::F1);

} // namespace

std::string keyName(Key key) {
    const int k = static_cast<int>(key);
    // The tests climb through the run starts, so each branch needs only an upper bound: F5 lies 4
    // past F1 and gives "f5".
    if (k < firstDigit) return std::string(1, static_cast<char>('a' + k));
    if (k < firstNamed) return "digit" + std::to_string(k - firstDigit);
    if (k < firstF) return namedKeys[k - firstNamed].name;
    if (k < keyCount) return "f" + std::to_string(k - firstF + 1);
    return "";
}

std::string keyDisplayName(Key key) {
    const int k = static_cast<int>(key);
    if (k < firstDigit) return std::string(1, static_cast<char>('A' + k));
    if (k < firstNamed) return std::to_string(k - firstDigit);
    if (k < firstF) return namedKeys[k - firstNamed].display;
    if (k < keyCount) return "F" + std::to_string(k - firstF + 1);
    return "";
}

// Parsed without building names: bindings read their keys every frame.
std::optional<Key> keyFromName(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<Key>(name[0] - 'a');
    if (name.size() == 6 && name.substr(0, 5) == "digit" && name[5] >= '0' && name[5] <= '9')
        return static_cast<Key>(firstDigit + (name[5] - '0'));
    // A lone "f" was already taken as the letter. For "f12" n goes 1, then 12, giving F1 + 11;
    // "f0" and "f13" yield nothing.
    if ((name.size() == 2 || name.size() == 3) && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<Key>(firstF + n - 1);
        return std::nullopt;
    }
    for (int k = firstNamed; k < firstF; ++k)
        if (name == namedKeys[static_cast<std::size_t>(k - firstNamed)].name) return static_cast<Key>(k);
    return std::nullopt;
}

} // namespace vl
