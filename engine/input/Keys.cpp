#include "engine/input/Keys.h"

#include <array>
#include <cctype>

namespace vl {
namespace {

struct KeyNames {
    const char* name;
    const char* display;
};

constexpr std::array<KeyNames, 21> namedKeys{{
    {"space", "Space"},          {"enter", "Enter"},           {"escape", "Escape"},
    {"tab", "Tab"},              {"backspace", "Backspace"},   {"leftShift", "Left Shift"},
    {"rightShift", "Right Shift"}, {"leftControl", "Left Control"}, {"rightControl", "Right Control"},
    {"leftAlt", "Left Alt"},     {"rightAlt", "Right Alt"},    {"upArrow", "Up Arrow"},
    {"downArrow", "Down Arrow"}, {"leftArrow", "Left Arrow"},  {"rightArrow", "Right Arrow"},
    {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},
}};

constexpr int firstDigit = static_cast<int>(Key::Digit0);
constexpr int firstNamed = static_cast<int>(Key::Space);
constexpr int firstF = static_cast<int>(Key::F1);

} // namespace

std::string keyName(Key key) {
    const int k = static_cast<int>(key);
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

std::optional<Key> keyFromName(std::string_view name) {
    for (int k = 0; k < keyCount; ++k)
        if (keyName(static_cast<Key>(k)) == name) return static_cast<Key>(k);
    return std::nullopt;
}

} // namespace vl
