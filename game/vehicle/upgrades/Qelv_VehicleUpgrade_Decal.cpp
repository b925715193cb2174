/*
 * Finds a decal projector below the component, corrects its defaults on creation and passes it
 * materials.
 */
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Decal.h"

#include "engine/render/Light.h"

vl::Decal* Qelv_VehicleUpgrade_Decal::DecalRenderer() {
    // A found projector is kept for later calls; a failed search is repeated on the next one.
    if (!decalRenderer)
        if (auto* d = entity().findInChildren<vl::Decal>(true)) decalRenderer = vl::refTo(d);
    return decalRenderer.get();
}

void Qelv_VehicleUpgrade_Decal::SetDecal(std::shared_ptr<vl::Material> m) {
    if (auto* d = DecalRenderer()) d->material = std::move(m);
}

void Qelv_VehicleUpgrade_Decal::FixDefaults(vl::Decal& projector) {
    // Both values must still be the defaults, so a projector with either one adjusted is left
    // alone. A second call changes nothing, as the distance is then 500.
    if (vl::nearlyEqual(projector.pivot, vl::Vec3{0, 0, 0.5f}) && projector.drawDistance == 1000) {
        projector.pivot = {0, 0, 0};
        projector.drawDistance = 500;
    }
}

void Qelv_VehicleUpgrade_Decal::onCreated() {
    Qelv_Component::onCreated();
    if (auto* d = DecalRenderer()) FixDefaults(*d);
}
