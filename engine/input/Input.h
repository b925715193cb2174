#pragma once
// The world's input: its devices, named axes and buttons, the action sets in use and the
// running rebind operations. The input system commits the devices at the start of every frame
// and then updates axes, actions (firing their callbacks) and rebinds, on the unscaled clock.
#include "engine/core/World.h"
#include "engine/input/Actions.h"
#include "engine/input/Axes.h"
#include "engine/input/Controls.h"
#include "engine/input/Rebind.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class Input {
public:
    explicit Input(World& world) : world_(world) {}

    // The world's input, installing its system on first use.
    static Input& of(World& world);

    InputDevices& devices() { return devices_; }
    Keyboard& keyboard() { return devices_.keyboard; }
    Mouse& mouse() { return devices_.mouse; }
    Touchscreen& touchscreen() { return devices_.touchscreen; }
    Accelerometer& accelerometer() { return devices_.accelerometer; }
    // Null when no pad is connected.
    Gamepad* gamepad(std::size_t index = 0);
    Gamepad& connectGamepad() { return devices_.addGamepad(); }
    void disconnectGamepads() { devices_.gamepads.clear(); }

    Axes& axes() { return axes_; }
    float axis(std::string_view name) const { return axes_.axis(name); }
    float axisRaw(std::string_view name) const { return axes_.axisRaw(name); }
    bool buttonDown(std::string_view name) const { return axes_.buttonDown(name); }
    bool buttonHeld(std::string_view name) const { return axes_.buttonHeld(name); }
    bool buttonUp(std::string_view name) const { return axes_.buttonUp(name); }

    // Sets updated each frame (kept weakly: the owner decides their lifetime).
    void track(const std::shared_ptr<ActionSet>& set);
    // The action set of an asset (see ActionSet::fromJson), loaded once and tracked; null with
    // an error logged when it is missing or malformed.
    std::shared_ptr<ActionSet> loadActionSet(std::string_view assetName);

    // A rebind of the binding at index: configure the result, then pass it to start().
    std::shared_ptr<RebindOperation> rebind(Action& action, std::size_t bindingIndex);
    void start(const std::shared_ptr<RebindOperation>& operation);

    // The display of a binding, naming a connected pad's layout as its device.
    BindingDisplay bindingDisplay(const Action& action, std::size_t index,
                                  BindingDisplayOptions options = {});

    // Driven by the input system.
    void update(float unscaledDt);
    void focusLost();

private:
    World& world_;
    InputDevices devices_;
    Axes axes_;
    std::vector<std::weak_ptr<ActionSet>> sets_;
    std::map<std::string, std::shared_ptr<ActionSet>, std::less<>> loaded_;
    std::vector<std::weak_ptr<RebindOperation>> rebinds_;
};

} // namespace vl
