/*
 * Gives part managers their access to the loadout and to saving, by way of the customiser on the
 * vehicle root. The customiser is looked up on every call and not kept. An apply operation ends in
 * RefreshAndSave, which writes the manager's state to the loadout before any save.
 */
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

#include "engine/core/World.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

Qelv_Customizer* Qelv_UpgradeComponent::CustomizerOrLog() {
    auto* root = CarController();
    auto* customizer = root ? root->Customizer() : nullptr;
    if (!customizer)
        world().log().error("Customizer component couldn't found on the " +
                            (root ? root->entity().name() : entity().name()) + "!");
    return customizer;
}

Qelv_CustomizationLoadout* Qelv_UpgradeComponent::Loadout() {
    auto* c = CustomizerOrLog();
    return c ? c->GetLoadout() : nullptr;
}

void Qelv_UpgradeComponent::Save() {
    if (auto* c = CustomizerOrLog()) c->Save();
}

void Qelv_UpgradeComponent::Load() {
    if (auto* c = CustomizerOrLog()) c->Load();
}

void Qelv_UpgradeComponent::Refresh(Qelv_UpgradeComponent* component) {
    if (auto* c = CustomizerOrLog()) c->GetLoadout()->UpdateLoadout(component);
}

// Looks the customiser up without logging, so RefreshAndSave on a car that has none logs once,
// from Refresh, and then skips the save.
bool Qelv_UpgradeComponent::AutoSave() {
    auto* root = CarController();
    auto* customizer = root ? root->Customizer() : nullptr;
    return customizer && customizer->autoSave;
}

void Qelv_UpgradeComponent::RefreshAndSave() {
    Refresh(this);
    if (AutoSave()) Save();
}

// True does not mean the index can be used as a subscript, since −1 passes too. With a size of 3,
// 0 to 2 pass silently and 3 is logged and refused.
bool Qelv_UpgradeComponent::IndexUsable(int index, std::size_t size, const char* what) {
    if (index == -1) return true;
    if (index >= 0 && static_cast<std::size_t>(index) < size) return true;
    auto* root = CarController();
    world().log().warning(std::string(what) + " index " + std::to_string(index) + " is not one of the " +
                          std::to_string(size) + " of " + (root ? root->entity().name() : entity().name()) +
                          "; it counts as none.");
    return false;
}
