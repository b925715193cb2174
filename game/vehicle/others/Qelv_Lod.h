#pragma once
// The vehicle's level of detail: registers itself as the vehicle root's level-of-detail
// component.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Lod : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
