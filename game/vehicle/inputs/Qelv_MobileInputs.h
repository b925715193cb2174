#pragma once
// The on-screen controls of the scene's canvas, as the input manager reads them: the five
// values the widgets produce (ebrake is the handbrake). The widgets themselves write these.
#include "engine/core/World.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_MobileInputs : public Qelv_GenericComponent {
public:
    float throttleInput = 0, brakeInput = 0, steerInput = 0, ebrakeInput = 0, nosInput = 0;

    // The scene's controls; null when the scene has none (no creation).
    static Qelv_MobileInputs* Instance() {
        auto* world = vl::World::current();
        return world ? world->find<Qelv_MobileInputs>() : nullptr;
    }
};
