#include "game/vehicle/damage/Qelv_Particles.h"

#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Particles::RegisterSlot(Qelv_CarController& root) {
    root.SetParticles(this);
    return true;
}
