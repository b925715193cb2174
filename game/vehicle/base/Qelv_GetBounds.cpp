#include "game/vehicle/base/Qelv_GetBounds.h"

#include "engine/core/World.h"

#include <algorithm>

namespace {
struct BoundsProvider {
    Qelv_GetBounds::Provider provider;
};
} // namespace

void Qelv_GetBounds::SetProvider(vl::World& world, Provider provider) {
    world.statics().obtain<BoundsProvider>().provider = std::move(provider);
}

bool Qelv_GetBounds::TryGetBounds(const vl::Entity& obj, vl::Bounds& out) {
    auto* p = obj.world().statics().get<BoundsProvider>();
    if (!p || !p->provider) return false;
    return p->provider(obj, out);
}

vl::Vec3 Qelv_GetBounds::GetBoundsCenter(const vl::Entity& obj) {
    vl::Bounds b;
    return TryGetBounds(obj, b) ? b.center : vl::Vec3::zero();
}

float Qelv_GetBounds::MaxBoundsExtent(vl::Entity& obj) {
    const vl::Quat old = obj.transform().rotation();
    obj.transform().setRotation(vl::Quat::identity());
    vl::Bounds b;
    const bool has = TryGetBounds(obj, b);
    obj.transform().setRotation(old);
    if (!has) return 0;
    return std::max({b.extents.x, b.extents.y, b.extents.z});
}
