#pragma once
// The axle holder: the vehicle's list of axles.
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_Axle;

class Qelv_Axles : public Qelv_Component {
public:
    // Every axle below the holder (inactive included, hierarchy order) when the list is empty.
    const std::vector<Qelv_Axle*>& Axles();
    void AddAxle(Qelv_Axle* axle);

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    void prune();
    std::vector<vl::Ref<Qelv_Axle>> _axleRefs;
    std::vector<Qelv_Axle*> _axles;
};
