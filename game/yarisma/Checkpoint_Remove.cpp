/*
 * Swaps the running arch effects for the end effect once the player's own car enters the trigger;
 * the end effect is hidden at creation so that it appears only then.
 */
#include "game/yarisma/Checkpoint_Remove.h"

#include "engine/core/Entity.h"
#include "engine/net/NetObject.h"
#include "engine/physics/Collider.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

void Checkpoint_Remove::onCreated() {
    if (auto* e = portalEndVFX.get()) e->setActive(false);
}

void Checkpoint_Remove::onTriggerEnter(vl::Collider& other) {
    auto* car = other.findInParents<Qelv_CarController>();
    if (!car) return;
    auto* scene = Qelv_SceneManager::Instance();
    // The scene's active vehicle decides if there is a scene manager. Otherwise network ownership
    // does, and a car without a network object counts as the player's own.
    const bool ownCar = scene ? scene->activePlayerVehicle.get() == car : [&] {
        auto* view = vl::net::NetObject::of(*car);
        return !view || view->isMine();
    }();
    if (ownCar) StopArch();
}

void Checkpoint_Remove::StopArch() {
    for (auto* p : {arch.get(), archGlow.get(), archSparksA.get(), archSparksB.get(), shrinkingArches.get(),
                    shrinkingSparks.get()})
        if (p) p->stop();
    if (auto* l = archLight.get()) l->setEnabled(false);
    if (auto* e = VFXStop.get()) e->setActive(false);
    if (auto* e = portalEndVFX.get()) e->setActive(true);
}
