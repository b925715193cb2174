/*
 * Gives a world the game's named layers, in listed order.
 */
#include "game/content/GameLayers.h"

void GameLayers::Define(vl::World& world) {
    for (auto name : {Vehicle, WheelCollider, DetachablePart, Prop, DriftAssister})
        world.layers().define(name);
}
