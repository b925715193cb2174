#pragma once
// Bounds of what an object shows. The renderers' bounds come from the presentation layer
// through a per-world provider; until one is installed an object has no renderer bounds.
#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"

#include <functional>

class Qelv_GetBounds {
public:
    // Fills the union of the world bounds of the object's renderers (inactive excluded,
    // trail and particle renderers skipped); false when it has none.
    using Provider = std::function<bool(const vl::Entity&, vl::Bounds&)>;
    static void SetProvider(vl::World& world, Provider provider);

    static bool TryGetBounds(const vl::Entity& obj, vl::Bounds& out);
    // Centre of that union; the zero vector without renderers.
    static vl::Vec3 GetBoundsCenter(const vl::Entity& obj);
    // Largest extent of the union measured with the object's rotation at identity.
    static float MaxBoundsExtent(vl::Entity& obj);
};
