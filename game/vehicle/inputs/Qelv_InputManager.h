#pragma once
// The input manager: one per world, kept across scene loads. Every frame it reads the devices
// into the shared input record (the action set "Qelv_InputActions", the named legacy axes and
// fixed keys, or the on-screen controls) unless a record was handed over with OverrideInputs,
// and turns discrete presses into the static events below. Vehicles adopt the shared record
// through their input component.
#include "engine/core/PersistentSingleton.h"
#include "engine/input/Actions.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"
#include "game/vehicle/inputs/Qelv_Inputs.h"

#include <memory>

class Qelv_InputManager : public vl::PersistentSingleton<Qelv_InputManager, Qelv_GenericComponent> {
public:
    // The 26 static events, one hub per world.
    struct Events {
        vl::Event<> OnGearShiftedUp, OnGearShiftedDown;
        vl::Event<int> OnGearShiftedTo; // -1 reverse, 0 first .. 5 sixth
        vl::Event<> OnGearShiftedToN;
        vl::Event<int> OnGearToggle;    // transmission type
        vl::Event<int> OnAutomaticGear; // D 0, N 1, R 2, P 3
        vl::Event<> OnChangedCamera;
        vl::Event<bool> OnLookBackCamera, OnHoldOrbitCamera;
        vl::Event<> OnPressedLowBeamLights, OnPressedHighBeamLights, OnPressedLeftIndicatorLights,
            OnPressedRightIndicatorLights, OnPressedIndicatorLights;
        vl::Event<> OnStartEngine, OnStopEngine;
        vl::Event<> OnSteeringHelper, OnTractionHelper, OnAngularDragHelper, OnABS, OnESP, OnTCS;
        vl::Event<> OnRecord, OnReplay, OnTrailerDetach, OnOptions;
    };
    // The current world's hub (null outside a world).
    static Events* Hub();

    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();
    std::shared_ptr<vl::ActionSet> inputActionsInstance;
    bool overrideInputs = false;

    // The current world's manager, found or created.
    static Qelv_InputManager* Instance() { return instance(); }

    void OverrideInputs(std::shared_ptr<Qelv_Inputs> record) {
        inputs = std::move(record);
        overrideInputs = true;
    }
    void DisableOverrideInputs() { overrideInputs = false; }
    std::shared_ptr<Qelv_Inputs> GetInputs() const { return inputs; }

    // Raisers: each raises its event when it has subscribers.
    static void GearShiftUp();
    static void GearShiftDown();
    static void GearShiftToN();
    static void GearShiftTo(int gear);
    static void ToggleGear(int transmissionType);
    static void AutomaticGear(int selector);
    static void ChangeCamera();
    static void LookBackCamera(bool held);
    static void HoldOrbitCamera(bool held);
    static void LowBeamHeadlights();
    static void HighBeamHeadlights();
    static void IndicatorLeftlights();
    static void IndicatorRightlights();
    static void Indicatorlights();
    static void StartEngine();
    static void StopEngine();
    static void SteeringHelper();
    static void TractionHelper();
    static void AngularDragHelper();
    static void ABS();
    static void ESP();
    static void TCS();
    static void Record();
    static void Replay();
    static void TrailDetach();
    static void Options();

protected:
    void onInstanceCreated() override;
    void onFrame() override;

private:
    void ActionsFrame();
    void WireActions();
    void LegacyFrame();
    void MobileFrame();
    bool legacyAxesDefined_ = false;
};
