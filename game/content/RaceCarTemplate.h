#pragma once
// The race's car templates: "Player Cars/" + every car of the car list, each the default
// sedan's build with the race parts on its root: the per-car challenge data, the player
// component (drift scoring and score stream), the network sync and the package's ownership
// handle. Networked spawns get their view before these parts are created.
#include "engine/core/World.h"

class RaceCarTemplate {
public:
    static void Register(vl::World& world);
    static void Build(vl::Entity& root, const std::string& carName);
};
