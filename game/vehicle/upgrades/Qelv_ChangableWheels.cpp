/*
 * Fetches the wheel table from the world's assets and resolves an entry's mesh name through the
 * render library.
 */
#include "game/vehicle/upgrades/Qelv_ChangableWheels.h"

#include "engine/render/RenderLibrary.h"
#include "game/vehicle/settings/Qelv_WorldAsset.h"

Qelv_ChangableWheels* Qelv_ChangableWheels::Instance() {
    return Qelv_WorldAsset<Qelv_ChangableWheels>::Get("Qelv_ChangableWheels");
}

std::shared_ptr<vl::Mesh> Qelv_ChangableWheels::WheelMesh(int i) const {
    vl::World* world = vl::World::current();
    // The order matters: the negative test precedes the cast to unsigned, and both bounds are
    // checked before the entry is read.
    if (!world || i < 0 || static_cast<std::size_t>(i) >= wheels.size() || wheels[i].wheel.empty())
        return nullptr;
    return vl::RenderLibrary::of(*world).mesh(wheels[i].wheel);
}
