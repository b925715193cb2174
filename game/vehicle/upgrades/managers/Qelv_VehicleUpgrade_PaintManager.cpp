/*
 * Recolours the car by handing one colour to each painter and, for a painted colour, to the
 * spoilers reached through the car controller and its customizer. onCreated sees to it that there
 * is a painter, Initialize takes the colour from the loadout and fills defaultColors, and Restore
 * hands those colours back to the painters. Paint ends with a refresh and save; PaintWithoutSave
 * does not.
 */
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_PaintManager.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Paint.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

void Qelv_VehicleUpgrade_PaintManager::onCreated() {
    Qelv_UpgradeComponent::onCreated();
    // A painter list filled beforehand is kept as it stands; the search runs only for an empty
    // list.
    if (!paints.empty()) return;
    GetAllPainters();
    if (!paints.empty()) return;
    auto& child = world().createEntity("Paint_1", &entity());
    child.transform().setLocalPose({}, vl::Quat::identity());
    paints.push_back(vl::refTo(&child.add<Qelv_VehicleUpgrade_Paint>()));
}

void Qelv_VehicleUpgrade_PaintManager::GetAllPainters() {
    paints.clear();
    for (auto* p : entity().findAllInChildren<Qelv_VehicleUpgrade_Paint>(true))
        paints.push_back(vl::refTo(p));
}

bool Qelv_VehicleUpgrade_PaintManager::HasPainters() const {
    return !paints.empty();
}

void Qelv_VehicleUpgrade_PaintManager::Initialize() {
    if (!HasPainters()) return;
    auto* loadout = Loadout();
    if (!loadout) return;
    color = loadout->paint;
    if (Qelv_CustomizationLoadout::IsPainted(color)) Paint(color);
    // Emptied first, so a second Initialize does not append to the old entries and break the
    // pairing with paints.
    defaultColors.clear();
    for (auto& p : paints) {
        auto* painter = p.get();
        // A painter without material still gets an entry, which keeps the indices aligned: with
        // three painters and no material on the second, the list is first, white, third, and
        // Restore still finds the third colour at index 2.
        defaultColors.push_back(painter && painter->paintMaterial
                                    ? painter->paintMaterial->getColor(painter->id)
                                    : vl::Color::white());
    }
}

void Qelv_VehicleUpgrade_PaintManager::Paint(vl::Color c) {
    if (!HasPainters()) return;
    // Only Paint records the new colour here; PaintWithoutSave leaves the member at its former
    // value.
    color = c;
    for (auto& p : paints)
        if (auto* painter = p.get()) painter->UpdatePaint(c);
    auto* root = CarController();
    // Each link of the chain may be null, in which case the body is still painted and just the
    // spoilers are left out.
    auto* customizer = root ? root->Customizer() : nullptr;
    if (auto* spoilers = customizer ? customizer->SpoilerManager() : nullptr;
        spoilers && Qelv_CustomizationLoadout::IsPainted(c))
        spoilers->Paint(c);
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_PaintManager::PaintWithoutSave(vl::Color c) {
    if (!HasPainters()) return;
    for (auto& p : paints)
        if (auto* painter = p.get()) painter->UpdatePaint(c);
    auto* root = CarController();
    auto* customizer = root ? root->Customizer() : nullptr;
    auto* spoilers = customizer ? customizer->SpoilerManager() : nullptr;
    auto* loadout = customizer ? customizer->GetLoadout() : nullptr;
    // Both the test and the spoiler colour come from the loadout rather than from c.
    if (spoilers && loadout && Qelv_CustomizationLoadout::IsPainted(loadout->paint))
        spoilers->Paint(loadout->paint);
}

void Qelv_VehicleUpgrade_PaintManager::Restore() {
    if (auto* loadout = Loadout()) color = loadout->paint;
    // Stops at the shorter list, since the painters may have been collected again after the
    // colours were recorded; before Initialize there are no colours and nothing is repainted.
    for (std::size_t i = 0; i < defaultColors.size() && i < paints.size(); ++i) {
        auto* painter = paints[i].get();
        if (painter && painter->paintMaterial) painter->UpdatePaint(defaultColors[i]);
    }
}
