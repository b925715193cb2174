/*
 * Loads the driving action set once per world and keeps the result in the world's statics; a
 * failed load is remembered too, so later calls return null without retrying.
 */
#include "game/vehicle/inputs/Qelv_InputActions.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {
struct Slot {
    bool tried = false;
    Qelv_InputActions asset;
};
} // namespace

Qelv_InputActions* Qelv_InputActions::Instance() {
    vl::World* world = vl::World::current();
    if (!world) return nullptr;
    auto& slot = world->statics().obtain<Slot>();
    if (!slot.tried) {
        slot.tried = true;
        slot.asset.inputActions = vl::Input::of(*world).loadActionSet(assetName);
    }
    return slot.asset.inputActions ? &slot.asset : nullptr;
}
