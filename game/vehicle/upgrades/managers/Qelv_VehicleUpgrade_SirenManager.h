/*
 * Declares the siren manager, which pairs a list of sirens with the index of the chosen one.
 */
#pragma once
// The sirens a car can wear: at most one shown.
#include "engine/core/Ref.h"
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

#include <vector>

class Qelv_VehicleUpgrade_Siren;

class Qelv_VehicleUpgrade_SirenManager : public Qelv_UpgradeComponent {
public:
    std::vector<vl::Ref<Qelv_VehicleUpgrade_Siren>> sirens;
    // Index into sirens, or −1 for none.
    int sirenIndex = -1;

    void Initialize() override;
    void Upgrade(int index);
    void UpgradeWithoutSave(int index);
    void DisableAll();
    void EnableAll();
    void Restore() override;
    // Rebuilds the list from scratch, so an index chosen earlier may name a different siren
    // afterwards.
    void GetAllSirens();

private:
    void SetActiveAll(bool active);
};
