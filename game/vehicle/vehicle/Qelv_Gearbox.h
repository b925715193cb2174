#pragma once
// The gearbox: multiplies the clutch torque by the current gear's ratio and chooses gears
// (manual, automatic, or automatic with a D/N/R/P selector).
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/vehicle/Qelv_Event_Output.h"

#include <vector>

class Qelv_Gearbox : public Qelv_Component {
public:
    enum class TransmissionType { Manual = 0, Automatic = 1, Automatic_DNRP = 2 };
    enum class SemiAutomaticDNRPGear { D = 0, N = 1, R = 2, P = 3 };
    enum class GearState { Park = 0, InReverseGear = 1, Neutral = 2, InForwardGear = 3 };
    struct CurrentGearState {
        GearState gearState = GearState::InForwardGear;
    };

    bool overrideGear = false;
    std::vector<float> gearRatios{4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f};
    std::vector<float> gearRPMs;
    int currentGear = 0;
    float gearInput = 0;
    bool forceToNGear = false;
    bool forceToRGear = false;
    CurrentGearState currentGearState;
    GearState defaultGearState = GearState::InForwardGear;
    std::vector<float> targetSpeeds;
    float shiftingTime = 0.2f;
    bool shiftingNow = false;
    bool dontShiftTimer = true;
    float lastTimeShifted = 0;
    bool automaticTransmission = true;
    TransmissionType transmissionType = TransmissionType::Automatic;
    SemiAutomaticDNRPGear automaticGearSelector = SemiAutomaticDNRPGear::D;
    float shiftThreshold = 0.8f;
    float shiftUpRPM = 5500;
    float shiftDownRPM = 2750;
    float receivedTorqueAsNM = 0;
    float producedTorqueAsNM = 0;
    Qelv_Event_Output outputEvent;
    Qelv_Output output;

    void ReceiveOutput(const Qelv_Output& received) { receivedTorqueAsNM = received.NM; }
    void ShiftUp();
    void ShiftDown();
    void ShiftReverse();
    void ShiftToGear(int gear);
    void ShiftToN();
    void InitGears(int totalGears);
    // Sets the gear from outside (the network copy). The gear is clamped to the box's gears and
    // a state outside the four known ones is refused.
    void OverrideGear(int targetGear, GearState gearState);
    void OverrideGear(int targetGear, int gearState);
    std::vector<float> GearRPMs();
    void Reload() override;

    int GearCount() const { return static_cast<int>(gearRatios.size()); }
    // The current gear's ratio; 0 when the box has no gears.
    float CurrentGearRatio() const;
    // The ratio of the highest gear; 0 when the box has no gears.
    float LastGearRatio() const;
    bool InReverse() const { return currentGearState.gearState == GearState::InReverseGear; }

    std::vector<float> FindTargetSpeed();
    int FindEligibleGear();

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Gearbox; }
    void VehicleFrame() override;
    void VehiclePhysicsStep() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    void AutomaticStep();
    // targetSpeeds for the root's maximum speed now, and the first gear whose target the speed
    // has not reached (FindTargetSpeed and FindEligibleGear without the copies).
    void UpdateTargetSpeeds();
    int EligibleGear();
    void StartShift(int gear);
    vl::Routine ShiftRoutine(int gear);
};
