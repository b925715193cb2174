/*
 * Passes static calls on to the object that owns the job: the scene manager for registration,
 * presets, camera and transport, the settings for the on-screen controller, and the vehicle for
 * control, engine, gearbox and damage. It holds no state, so the singletons are looked up again on
 * each call.
 */
#include "game/vehicle/interface/Qelv.h"

#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/skidmarks/Qelv_SkidmarksManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

namespace {
const char* controllerName(Qelv_Settings::MobileController c) {
    switch (c) {
    case Qelv_Settings::MobileController::TouchScreen:
        return "TouchScreen";
    case Qelv_Settings::MobileController::Gyro:
        return "Gyro";
    case Qelv_Settings::MobileController::SteeringWheel:
        return "SteeringWheel";
    case Qelv_Settings::MobileController::Joystick:
        return "Joystick";
    }
    // Reached only by a value that is none of the enumerators; the log line then ends without a
    // name.
    return "";
}
} // namespace

Qelv_CarController* Qelv::SpawnZunq(std::string_view vehicleTemplate, vl::Vec3 position, vl::Quat rotation,
                                    bool registerAsPlayerVehicle, bool isControllable, bool isEngineRunning) {
    auto* world = vl::World::current();
    if (!world) return nullptr;
    auto* e = world->instantiate(vehicleTemplate, position, rotation);
    auto* vehicle = e ? e->get<Qelv_CarController>() : nullptr;
    if (!vehicle) return nullptr;
    e->setActive(true);
    // Control is set before registration because the one-argument RegisterPlayerVehicle leaves it
    // as it finds it. With registerAsPlayerVehicle false the car can still become the player's:
    // the manager's OnSpawned registers a car by itself when registerLastVehicleAsPlayer is on.
    vehicle->SetCanControl(isControllable);
    if (registerAsPlayerVehicle) RegisterPlayerVehicle(vehicle);
    vehicle->SetEngine(isEngineRunning);
    return vehicle;
}

void Qelv::RegisterPlayerVehicle(Qelv_CarController* vehicle) {
    // The vehicle is tested first, so a null one does not even look the manager up, which could
    // create it.
    if (auto* m = vehicle ? Qelv_SceneManager::Instance() : nullptr) m->RegisterPlayer(vehicle);
}
void Qelv::RegisterPlayerVehicle(Qelv_CarController* vehicle, bool isControllable) {
    if (auto* m = vehicle ? Qelv_SceneManager::Instance() : nullptr)
        m->RegisterPlayer(vehicle, isControllable);
}
void Qelv::RegisterPlayerVehicle(Qelv_CarController* vehicle, bool isControllable, bool engineState) {
    if (auto* m = vehicle ? Qelv_SceneManager::Instance() : nullptr)
        m->RegisterPlayer(vehicle, isControllable, engineState);
}
void Qelv::DeRegisterPlayerVehicle() {
    if (auto* m = Qelv_SceneManager::Instance()) m->DeRegisterPlayer();
}
void Qelv::SetControl(Qelv_CarController* vehicle, bool state) {
    if (vehicle) vehicle->SetCanControl(state);
}
void Qelv::SetEngine(Qelv_CarController* vehicle, bool state) {
    if (vehicle) vehicle->SetEngine(state);
}

void Qelv::SetMobileController(Qelv_Settings::MobileController controller) {
    auto* settings = Qelv_Settings::Instance();
    if (!settings) return;
    settings->mobileController = controller;
    vl::World::current()->log().message(std::string("Mobile Controller has been changed to ") +
                                        controllerName(controller));
}

void Qelv::SetAutomaticGear(Qelv_CarController* vehicle, bool state) {
    SetAutomaticGear(vehicle, state ? Qelv_Gearbox::TransmissionType::Automatic
                                    : Qelv_Gearbox::TransmissionType::Manual);
}
void Qelv::SetAutomaticGear(Qelv_CarController* vehicle, Qelv_Gearbox::TransmissionType type) {
    if (auto* g = vehicle ? vehicle->Gearbox() : nullptr) g->transmissionType = type;
}

// Selects the preset for the whole game: the manager stores the index in the settings and raises
// the behavior event. The overload for one vehicle does neither.
bool Qelv::SetBehavior(int index) {
    return Qelv_SceneManager::SetBehavior(index);
}

bool Qelv::SetBehavior(Qelv_CarController* vehicle, int index) {
    auto* settings = Qelv_Settings::Instance();
    if (!vehicle || !settings) return false;
    // The range is checked while the index is still signed, since -1 cast to std::size_t would
    // become a huge position. With 4 presets, 0 to 3 pass and 4 is refused, here without a log
    // line.
    if (index < 0 || index >= static_cast<int>(settings->behaviorTypes.size())) return false;
    vehicle->CheckBehavior(settings->behaviorTypes[static_cast<std::size_t>(index)]);
    return true;
}

void Qelv::ChangeCamera() {
    if (auto* m = Qelv_SceneManager::Instance()) m->ChangeCamera();
}
void Qelv::Transport(vl::Vec3 position, vl::Quat rotation) {
    if (auto* m = Qelv_SceneManager::Instance()) m->Transport(position, rotation);
}
void Qelv::Transport(Qelv_CarController* vehicle, vl::Vec3 position, vl::Quat rotation) {
    if (auto* m = vehicle ? Qelv_SceneManager::Instance() : nullptr)
        m->Transport(vehicle, position, rotation);
}
// False for resetVelocity keeps the body's speed and the wheels' torque through the move. This
// overload only places the vehicle; the one without the flag resets the motion and can also warp a
// bot's nav agent.
void Qelv::Transport(Qelv_CarController* vehicle, vl::Vec3 position, vl::Quat rotation, bool resetVelocity) {
    if (auto* m = vehicle ? Qelv_SceneManager::Instance() : nullptr)
        m->Transport(vehicle, position, rotation, resetVelocity);
}

void Qelv::CleanSkidmarks() {
    if (auto* s = Qelv_SkidmarksManager::Instance()) s->CleanSkidmarks();
}
void Qelv::CleanSkidmarks(int index) {
    if (auto* s = Qelv_SkidmarksManager::Instance()) s->CleanSkidmarks(index);
}

void Qelv::Repair(Qelv_CarController* vehicle) {
    // This only raises a request flag on the damage component; nothing has been restored yet when
    // the call returns.
    if (auto* d = vehicle ? vehicle->Damage() : nullptr) d->repairNow = true;
}
void Qelv::Repair() {
    auto* m = Qelv_SceneManager::Instance();
    // Without a manager or an active vehicle this passes null on, which the overload above
    // ignores.
    Repair(m ? m->activePlayerVehicle.get() : nullptr);
}
