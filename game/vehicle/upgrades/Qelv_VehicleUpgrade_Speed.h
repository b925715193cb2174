#pragma once
// The speed upgrade: lowers the final drive ratio with its level, down to (1 − 0.4 × (efficiency − 1)) × the
// car's own, trading wheel torque for top speed.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_VehicleUpgrade_Speed : public Qelv_Component {
public:
    int _speedLevel = 0;
    float defRatio = -1; // the car's own value, captured at the first application
    float efficiency = 1.2f;

    int SpeedLevel() const { return _speedLevel; }
    void SetSpeedLevel(int level) { _speedLevel = level; }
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
