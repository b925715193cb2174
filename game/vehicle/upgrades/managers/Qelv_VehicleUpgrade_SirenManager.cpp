/*
 * Shows the chosen siren by hiding the whole list and then activating the one entry that
 * sirenIndex names, with −1 for none. The list has to be filled before Initialize or an upgrade,
 * as both return at once when it is empty.
 */
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SirenManager.h"

#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Siren.h"

void Qelv_VehicleUpgrade_SirenManager::GetAllSirens() {
    sirens.clear();
    for (auto* s : entity().findAllInChildren<Qelv_VehicleUpgrade_Siren>(true))
        sirens.push_back(vl::refTo(s));
}

void Qelv_VehicleUpgrade_SirenManager::SetActiveAll(bool active) {
    for (auto& s : sirens)
        if (auto* siren = s.get()) siren->entity().setActive(active);
}

void Qelv_VehicleUpgrade_SirenManager::Initialize() {
    if (sirens.empty()) return;
    // Hiding comes before the loadout check, so a car without a loadout shows no siren.
    SetActiveAll(false);
    auto* loadout = Loadout();
    if (!loadout) return;
    sirenIndex = IndexUsable(loadout->siren, sirens.size(), "Siren") ? loadout->siren : -1;
    if (sirenIndex != -1)
        if (auto* s = sirens[sirenIndex].get()) s->entity().setActive(true);
}

void Qelv_VehicleUpgrade_SirenManager::UpgradeWithoutSave(int index) {
    if (sirens.empty()) return;
    // An index outside the list becomes −1: with three sirens, 2 is kept and 3 ends with all of
    // them hidden.
    sirenIndex = IndexUsable(index, sirens.size(), "Siren") ? index : -1;
    SetActiveAll(false);
    if (sirenIndex != -1)
        if (auto* s = sirens[sirenIndex].get()) s->entity().setActive(true);
}

void Qelv_VehicleUpgrade_SirenManager::Upgrade(int index) {
    if (sirens.empty()) return;
    UpgradeWithoutSave(index);
    RefreshAndSave();
}

// sirenIndex is kept here, so the choice outlasts the hiding; Restore is what clears it.
void Qelv_VehicleUpgrade_SirenManager::DisableAll() {
    SetActiveAll(false);
}

void Qelv_VehicleUpgrade_SirenManager::EnableAll() {
    SetActiveAll(true);
}

void Qelv_VehicleUpgrade_SirenManager::Restore() {
    sirenIndex = -1;
    SetActiveAll(false);
}
