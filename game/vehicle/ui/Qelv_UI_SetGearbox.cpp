/*
 * Ties a dropdown to the transmission type of the active player vehicle's gearbox. The gearbox is
 * looked up on each refresh and each choice, so a choice reaches the vehicle active at that
 * moment. A vehicle change reported by the event hub triggers a refresh.
 */
#include "game/vehicle/ui/Qelv_UI_SetGearbox.h"

#include "engine/core/Entity.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"

namespace {
Qelv_Gearbox* ActiveGearbox() {
    auto* vehicle = Qelv_UIComponent::ActivePlayerVehicle();
    return vehicle ? vehicle->Gearbox() : nullptr;
}
} // namespace

void Qelv_UI_SetGearbox::onCreated() {
    if (auto* d = dropdown()) listen(d->changed, [this](int value) { OnValueChanged(value); });
    if (auto* hub = Qelv_Events::Hub())
        listen(hub->OnVehicleChangedToVehicle, [this](Qelv_CarController*) { Refresh(); });
}

void Qelv_UI_SetGearbox::Refresh() {
    auto* d = dropdown();
    if (!d) return;
    auto* gearbox = ActiveGearbox();
    if (!gearbox) return;
    using T = Qelv_Gearbox::TransmissionType;
    const T type = gearbox->transmissionType;
    // Any type other than the two automatic ones shows as 2. OnValueChanged holds the reverse
    // mapping, so the two must be changed together.
    d->setValueSilently(type == T::Automatic ? 0 : type == T::Automatic_DNRP ? 1 : 2);
}

void Qelv_UI_SetGearbox::OnValueChanged(int value) {
    auto* gearbox = ActiveGearbox();
    if (!gearbox) return;
    using T = Qelv_Gearbox::TransmissionType;
    // A value outside 0 to 2 matches no line and leaves the transmission as it is.
    if (value == 0) gearbox->transmissionType = T::Automatic;
    if (value == 1) gearbox->transmissionType = T::Automatic_DNRP;
    if (value == 2) gearbox->transmissionType = T::Manual;
}
