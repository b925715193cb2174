/*
 * Finds the neon's decal projector on first use, remembers it, and passes materials on to it.
 * Creation looks it up early to run FixDefaults on it.
 */
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Neon.h"

#include "engine/render/Light.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Decal.h"

vl::Decal* Qelv_VehicleUpgrade_Neon::NeonRenderer() {
    // Nothing is remembered when the search fails, so the next call searches again; until then
    // SetNeonMaterial drops its material.
    if (!neonRenderer)
        if (auto* d = entity().findInChildren<vl::Decal>(true)) neonRenderer = vl::refTo(d);
    return neonRenderer.get();
}

void Qelv_VehicleUpgrade_Neon::SetNeonMaterial(std::shared_ptr<vl::Material> m) {
    if (auto* d = NeonRenderer()) d->material = std::move(m);
}

void Qelv_VehicleUpgrade_Neon::onCreated() {
    Qelv_Component::onCreated();
    if (auto* d = NeonRenderer()) Qelv_VehicleUpgrade_Decal::FixDefaults(*d);
}
