#include "game/vehicle/lights/Qelv_Lights.h"

#include "game/vehicle/lights/Qelv_Light.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Lights::RegisterSlot(Qelv_CarController& root) {
    root.SetLights(this);
    return true;
}

void Qelv_Lights::RegisterLight(Qelv_Light* light) {
    lights.push_back(vl::refTo(light));
}
