#pragma once
// The tuning manager: headlight and wheel-smoke colours, camber, suspension target, travel,
// spring and damper per axle. It captures the car's own values once per car instance as the
// defaults that Restore() returns to, and shares its tuning record with the loadout.
#include "engine/math/Color.h"
#include "engine/time/Routine.h"
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

#include <memory>

class Qelv_CustomizationData;
class Qelv_Axle;

class Qelv_VehicleUpgrade_CustomizationManager : public Qelv_UpgradeComponent {
public:
    std::shared_ptr<Qelv_CustomizationData> customizationData = std::make_shared<Qelv_CustomizationData>();
    std::shared_ptr<Qelv_CustomizationData> customizationDataDefault =
        std::make_shared<Qelv_CustomizationData>();

    // Starts the routine that, at the end of this frame, captures the defaults, takes the
    // loadout's record and applies it through the twelve setters.
    void Initialize() override;
    void SetHeadlightsColor(vl::Color c);
    void SetSmokeColor(vl::Color c);
    void SetFrontCambers(float v);
    void SetRearCambers(float v);
    void SetFrontSuspensionsTargetPos(float v);
    void SetRearSuspensionsTargetPos(float v);
    void SetAllSuspensionsTargetPos(float v);
    void SetFrontSuspensionsDistances(float v);
    void SetRearSuspensionsDistances(float v);
    void SetFrontSuspensionsSpringForce(float v);
    void SetRearSuspensionsSpringForce(float v);
    void SetFrontSuspensionsSpringDamper(float v);
    void SetRearSuspensionsSpringDamper(float v);
    void Restore() override;
    // Asks the car's damage model for a repair.
    void Repair();
    // The car's values into r: per axle the left wheel's camber, spring target (as the setters'
    // value, 1 − the wheel's target position), travel, spring and damper; the first headlight's
    // colour; the wheel smoke's start colour. Marks r initialised.
    void CaptureInto(Qelv_CustomizationData& r);

private:
    vl::Routine InitializeRoutine();
    // The twelve setters with the record's values, saving once at the end.
    void ApplyAll(const Qelv_CustomizationData& data);
    Qelv_Axle* Axle(bool front);
    void SetCambers(bool front, float v);
    void SetTarget(bool front, float v);
    void SetDistance(bool front, float v);
    void SetSpring(bool front, float v, bool damper);
};
