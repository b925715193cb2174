#pragma once
// The handling upgrade: raises the stability aids' traction helper strength with its level, up to efficiency
// × the car's own.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_VehicleUpgrade_Handling : public Qelv_Component {
public:
    int _handlingLevel = 0;
    float defHandling = -1; // the car's own value, captured at the first application
    float efficiency = 1.2f;

    int HandlingLevel() const { return _handlingLevel; }
    void SetHandlingLevel(int level) { _handlingLevel = level; }
    // Apply the level: 0 gives the car's own value, 5 (and above) its full upgrade.
    void Initialize();
    void UpdateStats();
    // Level 0 and the car's own value.
    void Restore();

protected:
    void VehicleFrame() override;

private:
    // The car component the level changes; logs and disables this part when it is missing.
    bool TargetPresent();
    float Current();
    void Write(float value);
};
