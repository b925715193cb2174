/*
 * Ties a dropdown to the mobile controller setting, using the enumeration's numeric value as the
 * entry index; without settings the dropdown keeps its entry.
 */
#include "game/vehicle/ui/Qelv_UI_SetMobileController.h"

#include "engine/core/Entity.h"
#include "game/vehicle/interface/Qelv.h"

void Qelv_UI_SetMobileController::onCreated() {
    if (auto* d = dropdown()) listen(d->changed, [this](int value) { OnValueChanged(value); });
}

void Qelv_UI_SetMobileController::Refresh() {
    auto* d = dropdown();
    if (!d) return;
    auto* s = QelvSettings();
    if (s) d->setValueSilently(static_cast<int>(s->mobileController));
}

void Qelv_UI_SetMobileController::OnValueChanged(int value) {
    // The range check guards the cast: 4 or −1 is ignored and never becomes an enumeration value.
    if (value >= 0 && value <= 3)
        Qelv::SetMobileController(static_cast<Qelv_Settings::MobileController>(value));
}
