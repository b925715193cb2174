#pragma once
// The wheel camera mount of a vehicle.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_WheelCamera : public Qelv_Component {
public:
    // With a body of its own: interpolation off for one physics step, then on again.
    void FixShake();

private:
    vl::Routine FixShakeRoutine();
};
