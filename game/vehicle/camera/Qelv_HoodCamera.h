#pragma once
// The hood camera mount of a vehicle. It may hang on a sprung joint with a body of its own:
// the joint is connected to the vehicle's body at start; without a vehicle the joint and the
// body are removed (with one error) and the mount is a plain transform.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_HoodCamera : public Qelv_Component {
public:
    // One physics step after the vehicle camera enters hood mode, the mount's body stops
    // interpolating, so the picture does not shake.
    void FixShake();

protected:
    bool NeedsCarController() const override { return false; }
    void onFirstFrame() override;

private:
    vl::Routine FixShakeRoutine();
};
