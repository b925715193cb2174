#pragma once
// The vehicle root. Mirrors the player's inputs into the vehicle, keeps the readouts (speed,
// rpm, gear, maximum speed) that the rest of the game reads, forwards collisions, applies
// driving behaviour presets, and runs its parts' steps in a fixed order:
//   frame:   inputs -> player-input mirror -> every other part (stage order) -> vehicle-input
//            mirror and drivetrain readout;
//   physics: vehicle-input mirror and drivetrain readout (from the wheels' last step) -> NOS ->
//            engine -> clutch -> gearbox -> differentials -> axles -> stability aids -> wheels
//            -> aerodynamics; then the physics world steps.
// Within a stage parts run in hierarchy order.
#include "game/vehicle/base/Qelv_MainComponent.h"
#include "game/vehicle/settings/Qelv_Settings.h"

#include <optional>
#include <vector>

class Wyl_PlayerManager;
class Drav_GameplayManager;
class Qelv_Component;
class Qelv_NetworkView;

class Qelv_CarController : public Qelv_MainComponent {
public:
    vl::Ref<::Wyl_PlayerManager> Wyl_PlayerManager;
    vl::Ref<::Drav_GameplayManager> Drav_GameplayManager;
    bool BurasiAnamenu = false;
    bool BurasiTutorial = false;
    bool canControl = true;
    bool externalControl = false;
    bool ineffectiveBehavior = false;
    float engineRPM = 0;
    float minEngineRPM = 800;
    float maxEngineRPM = 8000;
    int currentGear = 0;
    float currentGearRatio = 1;
    float lastGearRatio = 1;
    float differentialRatio = 1;
    float speed = 0;
    float wheelRPM2Speed = 0;
    float maximumSpeed = 0;
    float tractionWheelRPM2EngineRPM = 0;
    float targetWheelSpeedForCurrentGear = 0;
    float producedEngineTorque = 0;
    float producedGearboxTorque = 0;
    float producedDifferentialTorque = 0;
    int direction = 1;
    bool engineStarting = false, engineRunning = false;
    bool shiftingNow = false, NGearNow = false, reversingNow = false;
    float steerAngle = 0;
    float fuelInput_V = 0, throttleInput_V = 0, brakeInput_V = 0, steerInput_V = 0, handbrakeInput_V = 0,
          clutchInput_V = 0, gearInput_V = 1, nosInput_V = 0;
    float throttleInput_P = 0, brakeInput_P = 0, steerInput_P = 0, handbrakeInput_P = 0, clutchInput_P = 0,
          nosInput_P = 0;
    bool lowBeamLights = false, highBeamLights = false, indicatorsLeftLights = false,
         indicatorsRightLights = false, indicatorsAllLights = false;

    float physicalSpeed() const { return speed; }
    float absoluteSpeed() const { return speed < 0 ? -speed : speed; }
    bool IsGrounded();

    using Qelv_MainComponent::SetEngine;
    void SetCanControl(bool state) { canControl = state; }
    void StartEngine();
    void KillEngine();
    void SetEngine(bool state);
    bool IsControllableByPlayer() const { return canControl && !externalControl; }
    void CheckBehavior();
    void CheckBehavior(const Qelv_Settings::BehaviorType& behaviorType);
    void OnWheelDeflated();
    void OnWheelInflated();
    void ResetVehicle();

    // Applies a preset now (the routine of CheckBehavior calls it one physics step later).
    void ApplyBehavior(const Qelv_Settings::BehaviorType& preset);

    // A part registered: the step list is rebuilt before the next step.
    void NoteComponentRegistered() { stepsDirty_ = true; }

    // The readouts and vehicle-input mirror, refreshed from the parts now.
    void RefreshReadouts();

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onContactBegin(const vl::Contact& contact) override;
    void onContactStay(const vl::Contact& contact) override;
    void onContactEnd(const vl::Contact& contact) override;

private:
    void PlayerInputs();
    void VehicleInputs();
    void DrivetrainReadout();
    void TopSpeedChallenge();
    bool HasAIDriver();
    // The network view on the root; a miss is searched again only after the root's components
    // or children changed.
    Qelv_NetworkView* NetworkView();
    void RebuildSteps();
    vl::Routine ApplyBehaviorNextStep(std::optional<Qelv_Settings::BehaviorType> preset);

    std::vector<vl::Ref<Qelv_Component>> steps_;
    std::vector<Qelv_Component*> live_;
    bool stepsDirty_ = true;
    vl::EventToken behaviorToken_ = 0;
    bool behaviorSubscribed_ = false;
    bool reportedNoGameManager_ = false;
    vl::Ref<Qelv_NetworkView> networkView_;
    std::optional<unsigned> networkViewMissedAt_;
};
