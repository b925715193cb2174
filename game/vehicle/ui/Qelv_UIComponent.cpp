/*
 * Looks the manager up anew on each call and reads the vehicle through it, so a missing manager
 * gives null instead of a crash.
 */
#include "game/vehicle/ui/Qelv_UIComponent.h"

#include "game/vehicle/base/Qelv_SceneInstance.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

Qelv_SceneManager* Qelv_UIComponent::SceneManager() {
    return Qelv_SceneInstance<Qelv_SceneManager>();
}

Qelv_CarController* Qelv_UIComponent::ActivePlayerVehicle() {
    auto* manager = SceneManager();
    return manager ? manager->activePlayerVehicle.get() : nullptr;
}
