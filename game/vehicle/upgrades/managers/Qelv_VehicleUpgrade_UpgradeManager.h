#pragma once
// The four performance levels of a car (engine, handling, brake, speed; 0 to 5), each held by
// an upgrade part that turns it into a physical value of the car.
#include "engine/core/Ref.h"
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

class Qelv_VehicleUpgrade_Engine;
class Qelv_VehicleUpgrade_Brake;
class Qelv_VehicleUpgrade_Handling;
class Qelv_VehicleUpgrade_Speed;

class Qelv_VehicleUpgrade_UpgradeManager : public Qelv_UpgradeComponent {
public:
    vl::Ref<Qelv_VehicleUpgrade_Engine> engine;
    vl::Ref<Qelv_VehicleUpgrade_Brake> brake;
    vl::Ref<Qelv_VehicleUpgrade_Handling> handling;
    vl::Ref<Qelv_VehicleUpgrade_Speed> speed;

    // The part: cached, else the first below the manager, else a new child of that name.
    Qelv_VehicleUpgrade_Engine* Engine();
    Qelv_VehicleUpgrade_Brake* Brake();
    Qelv_VehicleUpgrade_Handling* Handling();
    Qelv_VehicleUpgrade_Speed* Speed();

    int EngineLevel();
    int HandlingLevel();
    int BrakeLevel();
    int SpeedLevel();

    void Initialize() override;
    // One level up (at most 5), then refresh and save; at level 5 nothing happens.
    void UpgradeEngine();
    void UpgradeHandling();
    void UpgradeBrake();
    void UpgradeSpeed();
    // The level as given (the application clamps its effect to 0..5); no refresh, no save.
    void UpgradeEngineWithoutSave(int level);
    void UpgradeBrakeWithoutSave(int level);
    void UpgradeHandlingWithoutSave(int level);
    void UpgradeSpeedWithoutSave(int level);
    void Restore() override;

private:
    template <class T> T* Part(vl::Ref<T>& slot, const char* name);
    template <class T> void Raise(T* part);
};
