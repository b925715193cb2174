#pragma once
// Base of the garage's part managers below a car's customiser. Each manager reads its part of
// the loadout through Loadout(), writes its state back with Refresh(this) and saves with Save();
// all of them go through the vehicle root's customiser, and log once per call when the car has
// none.
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/interface/IQelv_UpgradeComponent.h"

#include <cstddef>
#include <string>

class Qelv_Customizer;
class Qelv_CustomizationLoadout;

class Qelv_UpgradeComponent : public Qelv_Component, public IQelv_UpgradeComponent {
public:
    void Initialize(Qelv_CarController* connectedCarController) override {
        Qelv_Component::Initialize(connectedCarController);
    }
    // Applies the manager's part of the loadout.
    virtual void Initialize() = 0;
    // Returns the part to stock.
    virtual void Restore() = 0;

    // The customiser's loadout; null without a customiser.
    Qelv_CustomizationLoadout* Loadout();
    void Save();
    void Load();
    void Refresh(Qelv_UpgradeComponent* component);

protected:
    // The vehicle root's customiser; logs "Customizer component couldn't found on the ...!" when
    // there is none.
    Qelv_Customizer* CustomizerOrLog();
    // Whether the customiser saves after every applied change.
    bool AutoSave();
    // The common tail of every apply operation: refresh the loadout, then save when autoSave.
    void RefreshAndSave();
    // Whether index names an entry of an array of `size` (−1 is "none" and passes); an index
    // that does not is logged as a warning naming `what` and counts as none.
    bool IndexUsable(int index, std::size_t size, const char* what);
};
