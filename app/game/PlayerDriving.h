#pragma once
// Drives the player's car from the keyboard and gamepads: the action set of the asset "Driving"
// (throttle, brake, steer, pedals on the left stick's y, handbrake, nitrous) is read at every
// frame start, after the input system, into the first car's input record.
#include "engine/core/World.h"
#include "engine/input/Actions.h"

#include <memory>

class Qelv_Inputs;

namespace vl::app {

class PlayerDriving : public WorldSystem {
public:
    // Installs the system; null (and a logged error) when the asset is missing or malformed.
    static std::shared_ptr<PlayerDriving> install(World& world);
    void onFrameStart(World& world, float unscaledDt) override;
    const Qelv_Inputs& inputs() const { return *inputs_; }

private:
    std::shared_ptr<ActionSet> actions_;
    std::shared_ptr<Qelv_Inputs> inputs_;
};

} // namespace vl::app
