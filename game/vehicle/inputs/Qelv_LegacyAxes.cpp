/*
 * Copies each axis of the asset into an engine definition and registers it with the world's input;
 * without the asset nothing is registered and false tells the caller to try again.
 */
#include "game/vehicle/inputs/Qelv_LegacyAxes.h"

#include "engine/input/Input.h"
#include "engine/store/Assets.h"

bool Qelv_LegacyAxes::Define(vl::World& world) {
    auto asset = world.assets().get<Qelv_LegacyAxes>(assetName);
    if (!asset) return false;
    auto& axes = vl::Input::of(world).axes();
    for (const auto& a : asset->axes) {
        vl::AxisDefinition d;
        d.name = a.name;
        d.positive = a.positive;
        d.negative = a.negative;
        d.analog = a.analog;
        d.gravity = a.gravity;
        d.sensitivity = a.sensitivity;
        d.snap = a.snap;
        d.invert = a.invert;
        axes.define(std::move(d));
    }
    return true;
}
