/*
 * Resolves control paths against the devices for reading, type lookup, display and rebinding. A
 * path is cut at its first slash into device and control name; readControl turns the name into a
 * reading, while controlTypeName matches names without any device state. The two must accept the
 * same names, because isControlPath relies on the type lookup and would otherwise approve a path
 * that cannot be read. firstActuatedControl goes the other way, from device state back to a path.
 */
#include "engine/input/Controls.h"

#include <array>
#include <cctype>
#include <cmath>

namespace vl {
namespace {

std::optional<PadButton> padButtonFromName(std::string_view name) {
    for (int i = 0; i < padButtonCount; ++i)
        if (name == padButtonName(static_cast<PadButton>(i))) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::optional<MouseButton> mouseButtonFromName(std::string_view name) {
    if (name == "leftButton") return MouseButton::Left;
    if (name == "rightButton") return MouseButton::Right;
    if (name == "middleButton") return MouseButton::Middle;
    return std::nullopt;
}

ControlReading button(float v) {
    return {true, ControlKind::Button, v, {}};
}
ControlReading axis(float v) {
    return {true, ControlKind::Axis, v, {}};
}
ControlReading vector(Vec2 v) {
    return {true, ControlKind::Vector2, 0, v};
}

// A 2-D control, one of its axes when the name ends in "/x" or "/y", or one half of an axis
// (0..1) when it ends in "/up", "/down", "/left" or "/right" (a stick pulled back brakes while
// pushed forward it drives).
std::optional<ControlReading> splitVector(std::string_view name, std::string_view base, Vec2 v) {
    if (name == base) return vector(v);
    // The length test rejects a bare "delta/" and keeps the index at base.size() in range; the
    // slash test keeps "leftStickPress" from matching "leftStick".
    if (name.size() <= base.size() + 1 || name.substr(0, base.size()) != base || name[base.size()] != '/')
        return std::nullopt;
    const auto part = name.substr(base.size() + 1);
    if (part == "x") return axis(v.x);
    if (part == "y") return axis(v.y);
    // Halves are never negative: a stick at y -0.8 reads 0.8 on "down", 0 on "up" and -0.8 on "y".
    if (part == "up") return axis(v.y > 0 ? v.y : 0.0f);
    if (part == "down") return axis(v.y < 0 ? -v.y : 0.0f);
    if (part == "right") return axis(v.x > 0 ? v.x : 0.0f);
    if (part == "left") return axis(v.x < 0 ? -v.x : 0.0f);
    return std::nullopt;
}

ControlReading readPad(const Gamepad& pad, std::string_view name) {
    // Button names are tried first, so "dpad/up" reads as a button and not as half of the dpad
    // vector. controlTypeName keeps the same order.
    if (auto b = padButtonFromName(name)) return button(pad.value(*b));
    if (auto r = splitVector(name, "leftStick", pad.stick(PadStick::Left))) return *r;
    if (auto r = splitVector(name, "rightStick", pad.stick(PadStick::Right))) return *r;
    if (auto r = splitVector(name, "dpad", pad.dpad())) return *r;
    return {};
}

// Turns "leftStick/x" into "Left Stick X". A slash becomes the space itself, so the letter after
// it is capitalised without adding a second one. The unsigned char casts matter because toupper
// and isupper are undefined for most negative values.
std::string spaced(std::string_view camel) {
    std::string out;
    for (std::size_t i = 0; i < camel.size(); ++i) {
        const char c = camel[i];
        if (c == '/') {
            out += ' ';
            continue;
        }
        if (i == 0 || camel[i - 1] == '/')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (std::isupper(static_cast<unsigned char>(c)))
            out += ' ', out += c;
        else
            out += c;
    }
    return out;
}

} // namespace

float ControlReading::magnitude() const {
    // The sign is dropped so that controls compare by how far they are moved: -0.8 counts as more
    // than 0.5.
    return kind == ControlKind::Vector2 ? vector.length() : std::fabs(value);
}

void InputDevices::commit() {
    keyboard.commit();
    mouse.commit();
    touchscreen.commit();
    for (auto& pad : gamepads)
        pad.commit();
}

std::string_view controlDevice(std::string_view path) {
    const auto slash = path.find('/');
    return slash == std::string_view::npos ? path : path.substr(0, slash);
}

std::string_view controlName(std::string_view path) {
    const auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
}

// An unmatched path gives a default reading, with valid false and value 0, so a caller can use the
// number without testing valid.
ControlReading readControl(const InputDevices& d, std::string_view path) {
    const auto device = controlDevice(path);
    const auto name = controlName(path);
    if (device == "keyboard") {
        if (auto k = keyFromName(name)) return button(d.keyboard.isHeld(*k) ? 1.0f : 0.0f);
        return {};
    }
    if (device == "mouse") {
        if (auto b = mouseButtonFromName(name)) return button(d.mouse.buttons().value(static_cast<int>(*b)));
        if (auto r = splitVector(name, "delta", d.mouse.delta())) return *r;
        if (auto r = splitVector(name, "position", d.mouse.position())) return *r;
        if (auto r = splitVector(name, "scroll", d.mouse.scrollDelta())) return *r;
        return {};
    }
    if (device == "gamepad") {
        ControlReading best;
        for (const auto& pad : d.gamepads) {
            // The first valid reading is taken even at rest, so an idle pad still gives a valid
            // result. After that a strictly larger magnitude wins: pads at 0.2 and -0.9 give -0.9
            // with its sign, and a tie stays with the earlier pad.
            auto r = readPad(pad, name);
            if (r.valid && (!best.valid || r.magnitude() > best.magnitude())) best = r;
        }
        return best;
    }
    if (device == "accelerometer") {
        const Vec3 a = d.accelerometer.acceleration();
        // While disabled the reading is invalid, not a valid zero.
        if (!d.accelerometer.enabled()) return {};
        if (name == "acceleration") return vector({a.x, a.y});
        if (name == "acceleration/x") return axis(a.x);
        if (name == "acceleration/y") return axis(a.y);
        if (name == "acceleration/z") return axis(a.z);
    }
    return {};
}

std::string controlTypeName(std::string_view path) {
    const auto device = controlDevice(path);
    const auto name = controlName(path);
    if (device == "keyboard") return keyFromName(name) ? "Button" : "";
    if (device == "mouse") {
        if (mouseButtonFromName(name)) return "Button";
        for (auto base : {"delta", "position", "scroll"}) {
            if (name == base) return "Vector2";
            // The zero vector is a placeholder: what counts is whether the name matches.
            if (splitVector(name, base, {})) return "Axis";
        }
        return "";
    }
    if (device == "gamepad") {
        // Triggers count as Axis here, although readPad returns their readings with kind Button.
        if (auto b = padButtonFromName(name))
            return (*b == PadButton::LeftTrigger || *b == PadButton::RightTrigger) ? "Axis" : "Button";
        for (auto base : {"leftStick", "rightStick", "dpad"}) {
            if (name == base) return "Vector2";
            if (splitVector(name, base, {})) return "Axis";
        }
        return "";
    }
    if (device == "accelerometer") {
        if (name == "acceleration") return "Vector2";
        if (name == "acceleration/x" || name == "acceleration/y" || name == "acceleration/z") return "Axis";
    }
    return "";
}

bool isControlPath(std::string_view path) {
    return !controlTypeName(path).empty();
}

std::string controlDisplayName(std::string_view path) {
    const auto device = controlDevice(path);
    const auto name = controlName(path);
    if (device == "keyboard")
        if (auto k = keyFromName(name)) return keyDisplayName(*k);
    // substr(4) keeps the slash, which spaced turns into the gap: "dpad/up" becomes "D-Pad Up".
    if (device == "gamepad" && name.substr(0, 4) == "dpad") return "D-Pad" + spaced(name.substr(4));
    return spaced(name);
}

std::optional<std::string> firstActuatedControl(const InputDevices& d, std::string_view expected) {
    const bool any = expected.empty();
    // An expected Axis accepts keys and buttons too, while Vector2 skips them and leaves whole
    // sticks as the possible matches.
    const bool buttons = any || expected == "Button" || expected == "Axis";
    if (buttons) {
        for (int k = 0; k < keyCount; ++k)
            if (d.keyboard.isDown(static_cast<Key>(k))) return "keyboard/" + keyName(static_cast<Key>(k));
        for (int b = 0; b < 3; ++b)
            if (d.mouse.buttons().down(b)) {
                // The order must match MouseButton, whose values index the bank.
                static constexpr const char* names[] = {"leftButton", "rightButton", "middleButton"};
                return std::string("mouse/") + names[b];
            }
    }
    for (const auto& pad : d.gamepads) {
        if (buttons)
            for (int b = 0; b < padButtonCount; ++b)
                if (pad.buttons().rose(b))
                    return std::string("gamepad/") + padButtonName(static_cast<PadButton>(b));
        for (auto s : {PadStick::Left, PadStick::Right}) {
            const char* stick = s == PadStick::Left ? "leftStick" : "rightStick";
            const Vec2 now = pad.stick(s), before = pad.previousStick(s);
            if (any || expected == "Vector2") {
                // Comparing with the previous position makes this an edge, so a stick kept pushed
                // is not reported again. A diagonal (0.4, 0.4) has length 0.57 and passes here,
                // though neither axis would reach 0.5 in the branch below.
                if (now.length() >= 0.5f && before.length() < 0.5f) return std::string("gamepad/") + stick;
            } else if (expected == "Axis") {
                if (std::fabs(now.x) >= 0.5f && std::fabs(before.x) < 0.5f)
                    return std::string("gamepad/") + stick + "/x";
                if (std::fabs(now.y) >= 0.5f && std::fabs(before.y) < 0.5f)
                    return std::string("gamepad/") + stick + "/y";
            }
        }
    }
    return std::nullopt;
}

} // namespace vl
