#pragma once
// Bounds of what an object shows: the union of the world bounds of its renderers (the object
// and its active descendants; trail and particle renderers skipped).
#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"

namespace vl {
class MeshSlot;
}

class Qelv_GetBounds {
public:
    // False when the object has no eligible renderer.
    static bool TryGetBounds(const vl::Entity& obj, vl::Bounds& out);
    // Centre of that union; the zero vector without renderers.
    static vl::Vec3 GetBoundsCenter(const vl::Entity& obj);
    // Largest extent (half size) of the union measured with the object's rotation at identity.
    static float MaxBoundsExtent(vl::Entity& obj);
    // The mesh filter under the object whose mesh bounds are the largest (the first wins ties);
    // null when there is none.
    static vl::MeshSlot* GetBiggestMesh(vl::Entity& obj);
};
