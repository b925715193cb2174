#pragma once
// Every device of a world, and controls addressed by path: "keyboard/w", "mouse/leftButton",
// "mouse/delta", "gamepad/buttonSouth", "gamepad/leftStick", "gamepad/leftStick/x",
// "gamepad/leftStick/down" (the half of an axis on one side, 0..1),
// "gamepad/dpad", "gamepad/dpad/up", "gamepad/leftTrigger", "accelerometer/acceleration".
// Bindings and named axes are made of such paths.
#include "engine/input/Devices.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

enum class ControlKind { Button, Axis, Vector2 };

struct ControlReading {
    bool valid = false; // the path names a control of a connected device
    ControlKind kind = ControlKind::Button;
    float value = 0; // buttons and axes
    Vec2 vector{};   // 2-D controls
    float magnitude() const;
};

struct InputDevices {
    Keyboard keyboard;
    Mouse mouse;
    Touchscreen touchscreen;
    Accelerometer accelerometer;
    std::vector<Gamepad> gamepads; // connected pads; "gamepad/..." reads the most actuated one

    Gamepad& addGamepad() { return gamepads.emplace_back(); }
    void commit();
};

ControlReading readControl(const InputDevices& devices, std::string_view path);
// True when path names a control (connected or not).
bool isControlPath(std::string_view path);
// The device part of a path ("keyboard", "gamepad") and the control part ("leftStick/x").
std::string_view controlDevice(std::string_view path);
std::string_view controlName(std::string_view path);
// "W", "Left Shift", "Left Button", "Button South", "Left Stick", "D-Pad Up".
std::string controlDisplayName(std::string_view path);
// The expected type of a control: "Button", "Axis" or "Vector2"; empty for an unknown path.
std::string controlTypeName(std::string_view path);

// A control that was actuated this frame (went past its press point since the last frame),
// whose type fits `expectedType` ("" for any, "Button", "Axis", "Vector2"). Pointer motion
// is never reported: it moves all the time.
std::optional<std::string> firstActuatedControl(const InputDevices& devices, std::string_view expectedType);

} // namespace vl
