#pragma once
// The package's static interface: spawn a vehicle, register it as the player's, move it,
// switch presets, gearbox and on-screen controller, clean skidmarks, repair. Most calls go to
// the scene manager (created when the scene has none). A null vehicle does nothing.
#include "engine/math/Quat.h"
#include "game/vehicle/settings/Qelv_Settings.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"

#include <string_view>

class Qelv_CarController;

class Qelv {
public:
    // Builds the vehicle from its template at the pose; null (and a log line) for an unknown
    // template.
    static Qelv_CarController* SpawnZunq(std::string_view vehicleTemplate, vl::Vec3 position,
                                         vl::Quat rotation, bool registerAsPlayerVehicle, bool isControllable,
                                         bool isEngineRunning);
    static void RegisterPlayerVehicle(Qelv_CarController* vehicle);
    static void RegisterPlayerVehicle(Qelv_CarController* vehicle, bool isControllable);
    static void RegisterPlayerVehicle(Qelv_CarController* vehicle, bool isControllable, bool engineState);
    static void DeRegisterPlayerVehicle();
    static void SetControl(Qelv_CarController* vehicle, bool state);
    static void SetEngine(Qelv_CarController* vehicle, bool state);
    static void SetMobileController(Qelv_Settings::MobileController controller);
    static void SetAutomaticGear(Qelv_CarController* vehicle, bool state);
    static void SetAutomaticGear(Qelv_CarController* vehicle, Qelv_Gearbox::TransmissionType type);
    static bool SetBehavior(int index);
    // Applies preset `index` to this vehicle alone; false (nothing applied) outside the list.
    static bool SetBehavior(Qelv_CarController* vehicle, int index);
    static void ChangeCamera();
    static void Transport(vl::Vec3 position, vl::Quat rotation);
    static void Transport(Qelv_CarController* vehicle, vl::Vec3 position, vl::Quat rotation);
    static void Transport(Qelv_CarController* vehicle, vl::Vec3 position, vl::Quat rotation,
                          bool resetVelocity);
    static void CleanSkidmarks();
    static void CleanSkidmarks(int index);
    static void Repair(Qelv_CarController* vehicle);
    static void Repair();
};
