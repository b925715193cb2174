#pragma once
// Named axes and buttons ("Horizontal", "Mouse X", "Submit", "Fire1"), each made of control
// paths. A key axis eases towards its target: it rises by `sensitivity` per second while a
// side is held and falls back by `gravity` per second when released; with `snap`, pressing the
// opposite side jumps through zero first. An analog source (mouse delta, a stick) is read as
// is, times `sensitivity`.
#include "engine/input/Controls.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

struct AxisDefinition {
    std::string name;
    std::vector<std::string> positive; // control paths of the + side (keys, buttons)
    std::vector<std::string> negative;
    std::string analog; // an axis control read directly, e.g. "mouse/delta/x"
    float gravity = 3;
    float sensitivity = 3;
    float dead = 0.001f; // analog values below this read 0
    bool snap = true;
    bool invert = false;
};

struct ButtonDefinition {
    std::string name;
    std::vector<std::string> controls;
};

class Axes {
public:
    // Horizontal, Vertical, Mouse X, Mouse Y, Submit, Cancel, Fire1, Jump.
    Axes();

    // Adds or replaces by name.
    void define(AxisDefinition axis);
    void define(ButtonDefinition button);
    bool hasAxis(std::string_view name) const;

    // Smoothed value, -1..1 for key axes; 0 for an unknown name.
    float axis(std::string_view name) const;
    // -1, 0 or 1 for key axes, the raw analog value otherwise.
    float axisRaw(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonHeld(std::string_view name) const;
    bool buttonUp(std::string_view name) const;

    void update(const InputDevices& devices, float unscaledDt);
    // Returns every key axis to 0 at once (focus loss).
    void reset();

private:
    struct AxisState {
        AxisDefinition def;
        float value = 0;
        float raw = 0;
    };
    struct ButtonState {
        ButtonDefinition def;
        bool held = false, down = false, up = false;
    };
    std::map<std::string, AxisState, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
};

} // namespace vl
