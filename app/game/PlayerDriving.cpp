/*
 * Copies the player's controls into one shared input record every frame and hands that record to
 * the car. The record belongs to the system and outlives any single car, so a car that appears
 * later receives the same one.
 */
#include "PlayerDriving.h"

#include "engine/input/Input.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/inputs/Qelv_Input.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <algorithm>

namespace vl::app {

std::shared_ptr<PlayerDriving> PlayerDriving::install(World& world) {
    auto& input = Input::of(world); // the input system first, so the devices are committed before us
    auto actions = input.loadActionSet("Driving");
    // No driving system is added to the world in this case.
    if (!actions) return nullptr;
    actions->enable();
    auto system = std::make_shared<PlayerDriving>();
    system->actions_ = std::move(actions);
    system->inputs_ = std::make_shared<Qelv_Inputs>();
    world.addSystem(system);
    return system;
}

void PlayerDriving::onFrameStart(World& world, float) {
    const auto read = [&](const char* name) {
        const Action* a = actions_->findAction(name);
        // An action missing from the set reads as zero.
        return a ? a->readFloat() : 0.0f;
    };
    const float pedals = read("pedals");
    auto& in = *inputs_;
    // One axis serves both pedals: -0.4 gives brake 0.4 and throttle 0, unless the separate
    // throttle action is pressed too.
    in.throttleInput = math::clamp01(std::max(read("throttle"), pedals));
    in.brakeInput = math::clamp01(std::max(read("brake"), -pedals));
    in.steerInput = math::clamp(read("steer"), -1.0f, 1.0f);
    in.handbrakeInput = math::clamp01(read("handbrake"));
    in.nosInput = math::clamp01(read("nos"));
    World::Scope scope(world);
    auto* car = world.find<Qelv_CarController>();
    if (!car) return;
    // The record is handed over only when the car holds a different one.
    if (auto* input = car->entity().findInChildren<Qelv_Input>(); input && input->inputs != inputs_)
        input->OverrideInputs(inputs_);
}

} // namespace vl::app
