#pragma once
// An interactive rebind: waits for the next control the player actuates and makes it the
// override of one binding. Started through Input::rebind; the input system watches the devices
// each frame. Escape (by default) cancels. Keep the returned pointer for as long as the
// operation matters; dropping it ends the operation without callbacks.
#include "engine/input/Actions.h"

#include <functional>
#include <memory>
#include <string>

namespace vl {

class RebindOperation : public std::enable_shared_from_this<RebindOperation> {
public:
    RebindOperation(Action& action, std::size_t bindingIndex) : action_(&action), index_(bindingIndex) {}

    RebindOperation& expectControlType(std::string type) {
        expected_ = std::move(type);
        return *this;
    }
    RebindOperation& cancelThrough(std::string path) {
        cancelPath_ = std::move(path);
        return *this;
    }
    RebindOperation& onCancel(std::function<void(RebindOperation&)> fn) {
        onCancel_ = std::move(fn);
        return *this;
    }
    RebindOperation& onComplete(std::function<void(RebindOperation&)> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }

    Action& action() const { return *action_; }
    std::size_t bindingIndex() const { return index_; }
    const std::string& expectedControlType() const { return expected_; }
    bool started() const { return started_; }
    bool completed() const { return completed_; }
    bool cancelled() const { return cancelled_; }
    bool running() const { return started_ && !completed_ && !cancelled_; }
    // The control that completed it.
    const std::string& selectedControl() const { return selected_; }

    void cancel();

    // Driven by the input system: looks at this frame's devices.
    void poll(const InputDevices& devices);

private:
    friend class Input;
    Action* action_;
    std::size_t index_;
    std::string expected_;
    std::string cancelPath_ = "keyboard/escape";
    std::string selected_;
    std::function<void(RebindOperation&)> onCancel_, onComplete_;
    bool started_ = false, completed_ = false, cancelled_ = false;
    bool armed_ = false; // skips the frame it started in, whose presses started it
};

} // namespace vl
