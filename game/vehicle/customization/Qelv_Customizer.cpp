#include "game/vehicle/customization/Qelv_Customizer.h"

#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Customizer::RegisterSlot(Qelv_CarController& root) {
    root.SetCustomizer(this);
    return true;
}
