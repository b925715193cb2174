/*
 * Ties one world's input to its frame loop. The first call of Input::of creates the service and a
 * system that calls update at each frame start; update commits the devices, then runs axes, action
 * sets and rebinds in that order. Tracked sets and rebinds are held weakly and drop out once their
 * owners let go, while loaded sets stay alive in the cache.
 */
#include "engine/input/Input.h"
#include "engine/store/Assets.h"

#include <algorithm>

namespace vl {
namespace {

class InputSystem : public WorldSystem {
public:
    explicit InputSystem(std::shared_ptr<Input> input) : input_(std::move(input)) {}
    void onFrameStart(World&, float unscaledDt) override { input_->update(unscaledDt); }

private:
    std::shared_ptr<Input> input_;
};

} // namespace

Input& Input::of(World& world) {
    if (auto* input = world.services().get<Input>()) return *input;
    auto input = std::make_shared<Input>(world);
    world.services().put<Input>(input);
    // Added once per world: a second commit in the same frame would wipe the down edges before
    // they are read.
    world.addSystem(std::make_shared<InputSystem>(input));
    return *input;
}

Gamepad* Input::gamepad(std::size_t index) {
    // The pointer is into a vector, so adding a pad may invalidate it.
    return index < devices_.gamepads.size() ? &devices_.gamepads[index] : nullptr;
}

void Input::track(const std::shared_ptr<ActionSet>& set) {
    for (auto& w : sets_)
        if (w.lock() == set) return;
    sets_.push_back(set);
}

std::shared_ptr<ActionSet> Input::loadActionSet(std::string_view assetName) {
    // Callers of the same asset share one set, overrides included. Failures are not cached, so a
    // later call tries again.
    if (auto it = loaded_.find(assetName); it != loaded_.end()) return it->second;
    auto json = world_.assets().getJson(assetName);
    if (!json) return nullptr; // the asset store has logged why
    auto set = ActionSet::fromJson(json->dump(), std::string(assetName));
    if (!set) {
        world_.log().error("action set " + std::string(assetName) + ": " + set.error());
        return nullptr;
    }
    loaded_.emplace(std::string(assetName), *set);
    track(*set);
    return *set;
}

std::shared_ptr<Rebind> Input::rebind(Action& action, std::size_t bindingIndex) {
    return std::make_shared<Rebind>(action, bindingIndex);
}

void Input::start(const std::shared_ptr<Rebind>& operation) {
    if (!operation || operation->started_) return;
    if (operation->index_ >= operation->action_->bindings().size()) {
        world_.log().error("rebind: binding " + std::to_string(operation->index_) + " does not exist on '" +
                           operation->action_->name() + "'");
        return;
    }
    operation->started_ = true;
    rebinds_.push_back(operation);
}

BindingDisplay Input::bindingDisplay(const Action& action, std::size_t index, BindingDisplayOptions options) {
    auto d = action.bindingDisplay(index, options);
    if (d.device == "gamepad" && !devices_.gamepads.empty()) d.device = devices_.gamepads.front().layout();
    return d;
}

void Input::update(float unscaledDt) {
    devices_.commit();
    axes_.update(devices_, unscaledDt);
    std::erase_if(sets_, [](auto& w) { return w.expired(); });
    // A copy is walked because a callback may load and track another set, growing sets_ mid-loop;
    // that set gets its first update next frame.
    for (auto& w : std::vector(sets_))
        if (auto set = w.lock()) set->update(devices_, unscaledDt);
    // Callbacks may start further rebinds: poll a snapshot.
    for (auto& w : std::vector(rebinds_))
        if (auto op = w.lock()) op->poll(devices_);
    std::erase_if(rebinds_, [](auto& w) {
        auto op = w.lock();
        return !op || !op->running();
    });
}

void Input::focusLost() {
    // A key still read as held makes its axis climb again from 0 at the next update.
    axes_.reset();
}

} // namespace vl
