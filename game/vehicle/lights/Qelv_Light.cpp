#include "game/vehicle/lights/Qelv_Light.h"

#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Light::RegisterSlot(Qelv_CarController& root) {
    if (auto* lights = root.Lights()) lights->RegisterLight(this);
    return true;
}
