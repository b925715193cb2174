/*
 * Declares the per-vehicle component that acts in the Stability slot of the physics step. Each aid
 * has its own method, switch and strength, and ABS, ESP and TCS also carry an engagement threshold
 * and an engaged flag.
 */
#pragma once
// The stability aids: ABS, ESP, TCS, steering helper, traction helper, angular drag helper,
// drift-angle limiter and the drift helper of drift presets.
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_Axle;
class Qelv_Axles;

class Qelv_Stability : public Qelv_Component {
public:
    vl::Ref<Qelv_Axles> AxleManager;
    vl::Ref<Qelv_Axle> frontAxle, rearAxle;
    // An axle may appear in several of these lists, since being powered, steered and braked are
    // separate roles.
    std::vector<vl::Ref<Qelv_Axle>> poweredAxles, steeringAxles, brakedAxles;
    bool ABS = true, ESP = true, TCS = true;
    float engageABSThreshold = 0.35f, engageESPThreshold = 0.5f, engageTCSThreshold = 0.35f;
    float ABSIntensity = 1, ESPIntensity = 0.5f, TCSIntensity = 1;
    bool ABSEngaged = false, ESPEngaged = false, TCSEngaged = false;
    bool steeringHelper = true, tractionHelper = true, angularDragHelper = false, driftAngleLimiter = false;
    float maxDriftAngle = 30, driftAngleCorrectionFactor = 3;
    float steerHelperStrength = 0.1f, tractionHelperStrength = 0.1f, angularDragHelperStrength = 0.1f;
    float angle = 0, angularVelo = 0;

    void Reload() override;

    // A wheel zeroes its ESP, TCS and ABS cuts in its own physics step, so a cut lasts for one
    // step and has to be set again to go on.
    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Stability; }
    void VehiclePhysicsStep() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onFirstFrame() override;

private:
    void CacheAxles();
    void Esp();
    void Tcs();
    void Abs();
    void SteerHelper();
    void TractionHelper();
    void AngularDragHelper();
    void LimitDriftAngle();
    void DriftHelper();
};
