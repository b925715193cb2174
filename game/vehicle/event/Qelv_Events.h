#pragma once
// The package's static vehicle events, one hub per world: a car spawned, destroyed or in a
// collision, and a change of the behaviour preset. The vehicle root raises and listens to them.
#include "engine/core/Event.h"
#include "engine/core/World.h"

class Qelv_CarController;
namespace vl {
struct Contact;
}

class Qelv_Events {
public:
    vl::Event<Qelv_CarController*> OnQelvSpawned;
    vl::Event<Qelv_CarController*> OnQelvDestroyed;
    vl::Event<Qelv_CarController*, const vl::Contact&> OnQelvCollision;
    vl::Event<> OnBehaviorChanged;

    // The current world's hub (null outside a world).
    static Qelv_Events* Hub() {
        auto* world = vl::World::current();
        return world ? &world->statics().obtain<Qelv_Events>() : nullptr;
    }
};
