#pragma once
// The vehicle's exterior camera mounts: the hood and wheel mounts among the vehicle part's
// descendants (inactive ones included), cached once found. It takes its place in the
// vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_HoodCamera;
class Qelv_WheelCamera;

class Qelv_Exterior_Cameras : public Qelv_Component {
public:
    Qelv_HoodCamera* HoodCamera();
    Qelv_WheelCamera* WheelCamera();

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    vl::Ref<Qelv_HoodCamera> _hoodCamera;
    vl::Ref<Qelv_WheelCamera> _wheelCamera;
};
