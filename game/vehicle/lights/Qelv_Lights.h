#pragma once
// The vehicle's lights manager: the lamps registered with it, and the low beam, high beam
// and indicator switches that the vehicle root reads.
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_Light;

class Qelv_Lights : public Qelv_Component {
public:
    bool lowBeamHeadlights = false, highBeamHeadlights = false;
    bool indicatorsLeft = false, indicatorsRight = false, indicatorsAll = false;
    std::vector<vl::Ref<Qelv_Light>> lights;
    void RegisterLight(Qelv_Light* light);

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
