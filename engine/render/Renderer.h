#pragma once
// Renderers draw an entity with materials. Each has material slots holding shared materials;
// the first request for instance materials gives this renderer its own copy of every slot, so
// changing them leaves the shared materials (and every other renderer using them) untouched.
// Mesh renderers draw the mesh of the entity's MeshFilter; skinned ones carry their own mesh;
// trails, lines and particles have their own geometry (see Effects.h and Particles.h).
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace vl {

enum class RendererKind { Mesh, Skinned, Trail, Line, Particles };
enum class ShadowCasting { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Copyable<Renderer> {
public:
    explicit Renderer(RendererKind kind = RendererKind::Mesh) : kind_(kind) {}

    RendererKind kind() const { return kind_; }
    bool isMeshKind() const { return kind_ == RendererKind::Mesh || kind_ == RendererKind::Skinned; }

    // Shared materials: slot 0 is "the" material.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return shared_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0]; }
    void setSharedMaterial(std::shared_ptr<Material> m);

    // Instance materials: copies made on the first request (one per slot), then kept.
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material();
    void setMaterials(std::vector<std::shared_ptr<Material>> materials);
    bool hasInstanceMaterials() const { return instanced_; }
    // What is drawn: instances when made, else the shared ones.
    const std::vector<std::shared_ptr<Material>>& drawnMaterials() const {
        return instanced_ ? instances_ : shared_;
    }

    // The mesh of a skinned renderer.
    std::shared_ptr<Mesh> skinnedMesh() const { return skinnedMesh_; }
    void setSkinnedMesh(std::shared_ptr<Mesh> m) { skinnedMesh_ = std::move(m); }

    // World-space box around the drawn geometry (the mesh bounds through the transform, or
    // a point at the entity for kinds without a mesh).
    Bounds bounds() const;
    // Drawn when enabled and the entity is active.
    bool isDrawn() const { return isActiveAndEnabled(); }

    ShadowCasting shadowCasting = ShadowCasting::On;
    bool receiveShadows = true;
    int sortingOrder = 0;

private:
    RendererKind kind_;
    std::vector<std::shared_ptr<Material>> shared_, instances_;
    bool instanced_ = false;
    std::shared_ptr<Mesh> skinnedMesh_;
};

// The mesh a mesh renderer draws. mesh() gives this filter its own copy on first use.
class MeshFilter : public Copyable<MeshFilter> {
public:
    std::shared_ptr<Mesh> sharedMesh() const { return shared_; }
    void setSharedMesh(std::shared_ptr<Mesh> m) {
        shared_ = std::move(m);
        owned_ = false;
    }
    std::shared_ptr<Mesh> mesh();

private:
    std::shared_ptr<Mesh> shared_;
    bool owned_ = false;
};

} // namespace vl
