/*
 * Keeps named axes and buttons whose state is worked out once per frame from control paths. The
 * constructor fills two maps through define, update reads the devices and stores the results, and
 * the getters look them up by name. No getter touches a device, so an answer is as fresh as the
 * last update.
 */
#include "engine/input/Axes.h"

#include <cmath>

namespace vl {
namespace {

float strongest(const InputDevices& d, const std::vector<std::string>& paths) {
    float best = 0;
    for (const auto& p : paths)
        best = std::max(best, readControl(d, p).magnitude());
    return best;
}

} // namespace

Axes::Axes() {
    define(AxisDefinition{
        "Horizontal", {"keyboard/d", "keyboard/rightArrow"}, {"keyboard/a", "keyboard/leftArrow"}, ""});
    define(AxisDefinition{
        "Vertical", {"keyboard/w", "keyboard/upArrow"}, {"keyboard/s", "keyboard/downArrow"}, ""});
    AxisDefinition mx{"Mouse X", {}, {}, "mouse/delta/x"};
    mx.sensitivity = 0.1f;
    define(mx);
    AxisDefinition my{"Mouse Y", {}, {}, "mouse/delta/y"};
    my.sensitivity = 0.1f;
    define(my);
    define(ButtonDefinition{
        "Submit", {"keyboard/enter", "keyboard/keypadEnter", "keyboard/space", "gamepad/buttonSouth"}});
    define(ButtonDefinition{"Cancel", {"keyboard/escape", "gamepad/buttonEast"}});
    define(ButtonDefinition{"Fire1", {"keyboard/leftControl", "mouse/leftButton", "gamepad/buttonSouth"}});
    define(ButtonDefinition{"Jump", {"keyboard/space", "gamepad/buttonNorth"}});
}

void Axes::define(AxisDefinition axis) {
    // The name is copied first because the move below may empty the definition. Redefining an axis
    // also puts its value and raw back to 0.
    auto name = axis.name;
    axes_[name] = AxisState{std::move(axis)};
}

void Axes::define(ButtonDefinition button) {
    auto name = button.name;
    buttons_[name] = ButtonState{std::move(button)};
}

bool Axes::hasAxis(std::string_view name) const {
    return axes_.find(name) != axes_.end();
}

float Axes::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0 : it->second.value;
}

float Axes::axisRaw(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0 : it->second.raw;
}

bool Axes::buttonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}
bool Axes::buttonHeld(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}
bool Axes::buttonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

void Axes::update(const InputDevices& d, float dt) {
    for (auto& [name, a] : axes_) {
        const auto& def = a.def;
        const float sign = def.invert ? -1.0f : 1.0f;
        if (!def.analog.empty()) {
            const auto r = readControl(d, def.analog);
            // A 2-D control contributes its x part alone. The dead zone is tested before
            // sensitivity, and dt is left out because a mouse delta is already one frame's
            // movement: 20 pixels on Mouse X give raw 20 and value 2.
            float v = r.kind == ControlKind::Vector2 ? r.vector.x : r.value;
            if (std::fabs(v) < def.dead) v = 0;
            a.raw = sign * v;
            a.value = a.raw * def.sensitivity;
            continue;
        }
        const float pos = strongest(d, def.positive) >= 0.5f ? 1.0f : 0.0f;
        const float neg = strongest(d, def.negative) >= 0.5f ? 1.0f : 0.0f;
        // Both sides held cancel to 0, so the axis falls back by gravity.
        const float target = sign * (pos - neg);
        a.raw = target;
        if (target != 0) {
            // Opposite signs give a negative product. From 0.6 with target -1, sensitivity 3 and
            // dt 0.1, snap goes to 0 and then -0.3; without it the value would drop to 0.3.
            if (def.snap && a.value * target < 0) a.value = 0;
            a.value = math::moveTowards(a.value, target, def.sensitivity * dt);
        } else {
            a.value = math::moveTowards(a.value, 0, def.gravity * dt);
        }
    }
    for (auto& [name, b] : buttons_) {
        // The old state must be saved before held is overwritten, since both edges compare the
        // two. Pressing a second control of a button already held gives no new down.
        const bool was = b.held;
        b.held = strongest(d, b.def.controls) >= 0.5f;
        b.down = b.held && !was;
        b.up = !b.held && was;
    }
}

void Axes::reset() {
    for (auto& [name, a] : axes_)
        a.value = a.raw = 0;
}

} // namespace vl
