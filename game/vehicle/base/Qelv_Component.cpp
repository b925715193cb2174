/*
 * Links a vehicle part to its root. CarController finds the root on first use and registers the
 * part, which fills the root's slot through RegisterSlot; a part that gets no root or no slot is
 * disabled.
 */
#include "game/vehicle/base/Qelv_Component.h"

#include "engine/core/World.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

Qelv_Settings* Qelv_Component::QelvSettings() {
    return Qelv_Settings::Instance();
}

Qelv_GroundMaterials* Qelv_Component::QelvGroundMaterials() {
    return Qelv_GroundMaterials::Instance();
}

Qelv_CarController* Qelv_Component::CarController() {
    if (auto* known = _carController.get()) return known;
    auto* found = entity().findInParents<Qelv_CarController>(true);
    if (found) {
        // Stored before registering, so a CarController call made during registration returns at
        // once and does not search and register again.
        _carController = vl::refTo(found);
        Register(found, this);
    }
    return found;
}

void Qelv_Component::SetCarController(Qelv_CarController* carController) {
    _carController = vl::refTo(carController);
}

void Qelv_Component::Initialize(Qelv_CarController* connectedCarController) {
    _carController = vl::refTo(connectedCarController);
    Register(CarController(), this);
}

void Qelv_Component::Register(Qelv_CarController* carController, IQelv_Component* component) {
    // Works on the component passed in, which need not be this one; other kinds are ignored.
    auto* self = dynamic_cast<Qelv_Component*>(component);
    if (!self) return;
    if (!carController) {
        world().log().error("This component named " + self->displayName() +
                            " is missing Qelv_CarController on parent. Be sure this component is child "
                            "object of the Qelv_CarController!");
        self->setEnabled(false);
        return;
    }
    self->_carController = vl::refTo(carController);
    if (!self->RegisterSlot(*carController)) {
        self->setEnabled(false);
        return;
    }
    // Reached only once the slot is filled, so refused parts are not reported.
    carController->NoteComponentRegistered();
}

void Qelv_Component::CheckOnEnableDisable() {
    Reload();
}

void Qelv_Component::onCreated() {
    // The lookup comes first, so parts that can do without a root still register when they have
    // one.
    if (!CarController() && NeedsCarController()) {
        world().log().error("Couldn't found Qelv_CarController in parent, this component named " + name() +
                            " is disabled!");
        setEnabled(false);
    }
}
