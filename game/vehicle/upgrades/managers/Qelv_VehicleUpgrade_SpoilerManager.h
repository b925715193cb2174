#pragma once
// The spoilers a car can wear: at most one shown, painted in the body colour when the loadout
// is painted.
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

#include <vector>

class Qelv_VehicleUpgrade_Spoiler;

class Qelv_VehicleUpgrade_SpoilerManager : public Qelv_UpgradeComponent {
public:
    std::vector<vl::Ref<Qelv_VehicleUpgrade_Spoiler>> spoilers;
    int spoilerIndex = -1;
    bool paintSpoilers = true;

    void Initialize() override;
    void Upgrade(int index);
    void UpgradeWithoutSave(int index);
    void Paint(vl::Color c);
    void DisableAll();
    void EnableAll();
    void Restore() override;
    void GetAllSpoilers();

private:
    void SetActiveAll(bool active);
};
