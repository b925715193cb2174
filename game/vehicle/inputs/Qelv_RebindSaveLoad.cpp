/*
 * Moves the action set's binding overrides between memory and the current world's settings store
 * as one JSON string. Both directions return false without a world or an action set.
 */
#include "game/vehicle/inputs/Qelv_RebindSaveLoad.h"

#include "engine/core/World.h"
#include "engine/store/LocalSettings.h"
#include "game/vehicle/inputs/Qelv_InputActions.h"

#include <string>

bool Qelv_RebindSaveLoad::Save() {
    vl::World* world = vl::World::current();
    if (!world) return false;
    auto* actions = Qelv_InputActions::Instance();
    if (!actions) {
        world->log().error("Input rebinds not saved: the action set \"Qelv_InputActions\" is missing.");
        return false;
    }
    world->settings().setString(std::string(key), actions->inputActions->saveOverridesJson());
    return true;
}

bool Qelv_RebindSaveLoad::Load() {
    vl::World* world = vl::World::current();
    if (!world) return false;
    const std::string text = world->settings().getString(std::string(key));
    // An unreadable text ends in false as well, so a caller that must tell "nothing stored" from
    // "stored but unusable" has to look at the store itself, as the scene manager does.
    if (text.empty()) return false;
    auto* actions = Qelv_InputActions::Instance();
    if (!actions) return false;
    // Without the log: a text that does not parse is reported once, below, with its key.
    auto applied = actions->inputActions->loadOverridesJson(text);
    if (!applied) {
        world->log().error("Input rebinds under \"rebinds\" are unreadable (" + applied.error() +
                           "); the default bindings stay.");
        return false;
    }
    return true;
}
