/*
 * Merges the world boxes of an object's renderers and reads a centre or a largest half size from
 * the result, while the mesh search compares the meshes' own boxes instead. The two methods that
 * take a mutable entity turn it to identity for the scan and put the old rotation back before they
 * return.
 */
#include "game/vehicle/base/Qelv_GetBounds.h"

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <algorithm>

bool Qelv_GetBounds::TryGetBounds(const vl::Entity& obj, vl::Bounds& out) {
    bool any = false;
    for (auto* r : obj.findAllInChildren<vl::Renderer>(false)) {
        if (r->kind() == vl::RendererKind::Trail || r->kind() == vl::RendererKind::Particles) continue;
        if (!any) {
            out = r->bounds();
            any = true;
        } else {
            out.encapsulate(r->bounds());
        }
    }
    return any;
}

vl::Vec3 Qelv_GetBounds::GetBoundsCenter(const vl::Entity& obj) {
    vl::Bounds b;
    return TryGetBounds(obj, b) ? b.center : vl::Vec3::zero();
}

float Qelv_GetBounds::MaxBoundsExtent(vl::Entity& obj) {
    const vl::Quat old = obj.transform().rotation();
    // World boxes are axis-aligned, so yaw inflates them: a 4 by 2 body at 45 degrees would give a
    // half size of about 2.12 instead of 2.
    obj.transform().setRotation(vl::Quat::identity());
    vl::Bounds b;
    const bool has = TryGetBounds(obj, b);
    obj.transform().setRotation(old);
    if (!has) return 0;
    return std::max({b.extents.x, b.extents.y, b.extents.z});
}

vl::MeshSlot* Qelv_GetBounds::GetBiggestMesh(vl::Entity& obj) {
    const vl::Quat old = obj.transform().rotation();
    obj.transform().setRotation(vl::Quat::identity());
    vl::MeshSlot* biggest = nullptr;
    // Starts below zero so that even a mesh of size 0 beats having none.
    float biggestSize = -1;
    for (auto* f : obj.findAllInChildren<vl::MeshSlot>(false)) {
        auto mesh = f->sharedMesh();
        if (!mesh) continue;
        const float size = mesh->bounds().size().length();
        if (size > biggestSize) {
            biggest = f;
            biggestSize = size;
        }
    }
    obj.transform().setRotation(old);
    return biggest;
}
