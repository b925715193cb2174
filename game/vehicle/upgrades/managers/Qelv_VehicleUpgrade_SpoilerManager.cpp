/*
 * Shows the chosen spoiler by hiding the whole list and activating one entry, then gives it the
 * loadout's colour if that counts as painted. spoilerIndex links the two halves: it is set before
 * any painting, because Paint does nothing while it is −1. An empty list makes Initialize, the
 * upgrades and Paint return at once.
 */
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"

#include "engine/render/Renderer.h"
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Spoiler.h"

void Qelv_VehicleUpgrade_SpoilerManager::GetAllSpoilers() {
    spoilers.clear();
    for (auto* s : entity().findAllInChildren<Qelv_VehicleUpgrade_Spoiler>(true))
        spoilers.push_back(vl::refTo(s));
}

void Qelv_VehicleUpgrade_SpoilerManager::SetActiveAll(bool active) {
    for (auto& s : spoilers)
        if (auto* spoiler = s.get()) spoiler->entity().setActive(active);
}

void Qelv_VehicleUpgrade_SpoilerManager::Initialize() {
    if (spoilers.empty()) return;
    // Runs ahead of the loadout check, so without a loadout no spoiler stays visible.
    SetActiveAll(false);
    auto* loadout = Loadout();
    if (!loadout) return;
    spoilerIndex = IndexUsable(loadout->spoiler, spoilers.size(), "Spoiler") ? loadout->spoiler : -1;
    if (spoilerIndex == -1) return;
    if (auto* s = spoilers[spoilerIndex].get()) s->entity().setActive(true);
    if (Qelv_CustomizationLoadout::IsPainted(loadout->paint)) Paint(loadout->paint);
}

void Qelv_VehicleUpgrade_SpoilerManager::UpgradeWithoutSave(int index) {
    if (spoilers.empty()) return;
    spoilerIndex = IndexUsable(index, spoilers.size(), "Spoiler") ? index : -1;
    SetActiveAll(false);
    if (spoilerIndex == -1) return;
    auto* s = spoilers[spoilerIndex].get();
    if (!s) return;
    s->entity().setActive(true);
    auto* loadout = Loadout();
    // The colour is applied on a change of spoiler only if the new one has a body renderer.
    if (loadout && Qelv_CustomizationLoadout::IsPainted(loadout->paint) && s->bodyRenderer)
        Paint(loadout->paint);
}

void Qelv_VehicleUpgrade_SpoilerManager::Upgrade(int index) {
    if (spoilers.empty()) return;
    UpgradeWithoutSave(index);
    RefreshAndSave();
}

// Recolours the hidden spoilers along with the chosen one, but only while one is chosen.
void Qelv_VehicleUpgrade_SpoilerManager::Paint(vl::Color c) {
    if (spoilers.empty() || spoilerIndex == -1) return;
    for (auto& s : spoilers)
        if (auto* spoiler = s.get()) spoiler->UpdatePaint(c);
}

void Qelv_VehicleUpgrade_SpoilerManager::DisableAll() {
    SetActiveAll(false);
}

void Qelv_VehicleUpgrade_SpoilerManager::EnableAll() {
    SetActiveAll(true);
}

void Qelv_VehicleUpgrade_SpoilerManager::Restore() {
    // Besides forgetting the choice, −1 turns Paint off until another spoiler is picked.
    spoilerIndex = -1;
    SetActiveAll(false);
}
