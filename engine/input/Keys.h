#pragma once
// Keyboard keys, with the names control paths use ("keyboard/leftShift") and the texts a
// binding shows ("Left Shift").
#include <optional>
#include <string>
#include <string_view>

namespace vl {

// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, KeypadEnter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

inline constexpr int keyCount = static_cast<int>(Key::Count);

// "a", "digit1", "keypadEnter", "leftShift", "upArrow", "f5".
std::string keyName(Key key);
// "A", "1", "Keypad Enter", "Left Shift", "Up Arrow", "F5".
std::string keyDisplayName(Key key);
std::optional<Key> keyFromName(std::string_view name);

} // namespace vl
