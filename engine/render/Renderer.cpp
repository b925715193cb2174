/*
 * Keeps a renderer's shared materials apart from its own copies, works out its world box, and
 * gives a mesh filter a private mesh on demand. Copies wait for the first request through
 * materials() or mesh(). Replacing the whole shared list drops the material copies, so the next
 * request makes new ones.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Entity.h"

namespace vl {

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    shared_ = std::move(materials);
    instanced_ = false;
    instances_.clear();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (shared_.empty()) shared_.resize(1);
    shared_[0] = std::move(m);
    if (instanced_) {
        // setMaterials may have left a different number of slots, so the sizes are matched first.
        // Only slot 0 gets a new copy; other slots within the new size keep their changes.
        instances_.resize(shared_.size());
        instances_[0] = shared_[0] ? shared_[0]->instance() : nullptr;
    }
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!instanced_) {
        instances_.clear();
        for (const auto& m : shared_)
            instances_.push_back(m ? m->instance() : nullptr);
        instanced_ = true;
    }
    return instances_;
}

std::shared_ptr<Material> Renderer::material() {
    const auto& m = materials();
    return m.empty() ? nullptr : m[0];
}

void Renderer::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
    instances_ = std::move(materials);
    instanced_ = true;
}

Bounds Renderer::bounds() const {
    std::shared_ptr<Mesh> mesh = skinnedMesh_;
    if (!mesh && kind_ == RendererKind::Mesh)
        if (auto* f = entity().get<MeshFilter>()) mesh = f->sharedMesh();
    const auto& t = transform();
    if (!mesh) return {t.position(), {}};
    const Bounds local = mesh->bounds();
    Bounds out{t.transformPoint(local.center), {}};
    // The bits of i pick the signs: 5 is +x, -y, +z. All eight corners are needed, as a rotation
    // can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? local.extents.x : -local.extents.x,
                          (i & 2) ? local.extents.y : -local.extents.y,
                          (i & 4) ? local.extents.z : -local.extents.z};
        out.encapsulate(t.transformPoint(local.center + corner));
    }
    return out;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!owned_) {
        // From here on sharedMesh() returns this copy too, until setSharedMesh replaces it.
        shared_ = shared_ ? std::make_shared<Mesh>(*shared_) : std::make_shared<Mesh>();
        owned_ = true;
    }
    return shared_;
}

} // namespace vl
