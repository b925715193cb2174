/*
 * Keeps a single neon projector on the car and switches its material between an entry of neons and
 * neon_Null. Initialize takes the index from the loadout, while the upgrade methods take a
 * material and look its index up. The methods that show or hide the neon all get the projector
 * through Neon(), which makes one when none exists yet. Upgrade differs from UpgradeWithoutSave in
 * the closing refresh and save.
 */
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_NeonManager.h"

#include "engine/core/World.h"
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Neon.h"

Qelv_VehicleUpgrade_Neon* Qelv_VehicleUpgrade_NeonManager::Neon() {
    if (auto* n = _neon.get()) return n;
    auto* found = entity().findInChildren<Qelv_VehicleUpgrade_Neon>(true);
    if (!found) {
        auto& child = world().createEntity("Neon", &entity());
        child.transform().setLocalPose({}, vl::Quat::identity());
        found = &child.add<Qelv_VehicleUpgrade_Neon>();
    }
    // Once the reference is kept, later calls return at the top; if the projector goes away, the
    // reference reads null and the search starts again.
    _neon = vl::refTo(found);
    return found;
}

// Empty slots are skipped, so a null m gives −1 even when the list has empty entries.
int Qelv_VehicleUpgrade_NeonManager::FindMaterialIndex(const std::shared_ptr<vl::Material>& m) const {
    int found = -1;
    for (std::size_t i = 0; i < neons.size(); ++i)
        if (neons[i] && neons[i] == m) found = static_cast<int>(i);
    return found;
}

std::shared_ptr<vl::Material> Qelv_VehicleUpgrade_NeonManager::NeonAt(int i) {
    // −1 stands for "no neon" and is sorted out first, so it does not reach the index check and
    // its log.
    if (i == -1 || !IndexUsable(i, neons.size(), "Neon")) return nullptr;
    return neons[i];
}

void Qelv_VehicleUpgrade_NeonManager::Initialize() {
    auto* neon = Neon();
    if (!neon) return;
    // The null material goes on first, so the early returns below leave the projector without a
    // neon.
    neon->SetNeonMaterial(neon_Null);
    auto* loadout = Loadout();
    if (!loadout) return;
    index = IndexUsable(loadout->neonIndex, neons.size(), "Neon") ? loadout->neonIndex : -1;
    if (index == -1) return;
    neon->entity().setActive(true);
    neon->SetNeonMaterial(neons[index]);
}

void Qelv_VehicleUpgrade_NeonManager::UpgradeWithoutSave(std::shared_ptr<vl::Material> m) {
    auto* neon = Neon();
    if (!neon) return;
    neon->entity().setActive(true);
    // The lookup has to come before the move below, which leaves m empty.
    index = FindMaterialIndex(m);
    neon->SetNeonMaterial(std::move(m));
}

void Qelv_VehicleUpgrade_NeonManager::Upgrade(std::shared_ptr<vl::Material> m) {
    if (!Neon()) return;
    UpgradeWithoutSave(std::move(m));
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_NeonManager::DisableAll() {
    if (auto* neon = Neon()) {
        neon->SetNeonMaterial(neon_Null);
        neon->entity().setActive(false);
    }
}

void Qelv_VehicleUpgrade_NeonManager::EnableAll() {
    if (auto* neon = Neon()) {
        neon->SetNeonMaterial(neon_Null);
        neon->entity().setActive(true);
    }
}

void Qelv_VehicleUpgrade_NeonManager::Restore() {
    if (!neon_Null) return;
    if (auto* neon = Neon()) {
        neon->SetNeonMaterial(neon_Null);
        neon->entity().setActive(false);
    }
}
