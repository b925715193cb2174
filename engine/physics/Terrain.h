#pragma once
// Terrain: a heightfield collider and the surface data the game reads (splat weights).
//
// The terrain's entity position is its corner: the field covers x in [p.x, p.x + size.x] and
// z in [p.z, p.z + size.z]; a height h (0..1) stands at p.y + h × size.y. Heights are
// indexed [z][x] over resolutionX × resolutionZ samples (at least 2 × 2), spread evenly over
// the size. The alphamap (splat map) has alphamapWidth × alphamapHeight texels over the same
// area and `layers` weights per texel, indexed [y][x][layer] (y along z).
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

#include <memory>
#include <vector>

namespace vl {

class Scene;

class TerrainMap {
public:
    TerrainMap() = default;
    // A flat field at height 0 of the given samples and size; the alphamap starts 1×1 with
    // one layer of weight 1.
    TerrainMap(int resolutionX, int resolutionZ, Vec3 size);

    int resolutionX() const { return resX_; }
    int resolutionZ() const { return resZ_; }
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);
    // Normalised height sample (0..1); out-of-range indices are clamped.
    float height(int x, int z) const;
    void setHeight(int x, int z, float normalized);
    // All samples, row by row ([z][x]); false (nothing changed) on a wrong count.
    bool setHeights(const std::vector<float>& samples);
    const std::vector<float>& heights() const { return heights_; }
    // Height in metres above the terrain's corner at local (x, z) metres, bilinear.
    float interpolatedHeight(float localX, float localZ) const;

    int alphamapWidth() const { return alphaW_; }
    int alphamapHeight() const { return alphaH_; }
    int alphamapLayers() const { return layers_; }
    // Resizes the splat map (weights reset: layer 0 at 1, the rest 0).
    void setAlphamapResolution(int width, int height, int layers);
    // Weight at [y][x][layer]; 0 outside the map.
    float splatWeight(int y, int x, int layer) const;
    void setSplatWeight(int y, int x, int layer, float weight);
    // The whole map as [y][x][layer].
    std::vector<std::vector<std::vector<float>>> splatWeights() const;

    // Bumped on every height or size change (the collider rebuilds on a change).
    unsigned version() const { return version_; }

private:
    int resX_ = 2, resZ_ = 2;
    Vec3 size_{1, 1, 1};
    std::vector<float> heights_ = std::vector<float>(4, 0.0f);
    int alphaW_ = 1, alphaH_ = 1, layers_ = 1;
    std::vector<float> splat_ = std::vector<float>(1, 1.0f);
    unsigned version_ = 1;
};

using TerrainMapPtr = std::shared_ptr<TerrainMap>;

// The collision shape of a terrain (static scenery only).
class HeightfieldCollider : public Copyable<HeightfieldCollider, Collider> {
public:
    HeightfieldCollider() : Copyable(ShapeKind::Heightfield) {}
    explicit HeightfieldCollider(TerrainMapPtr data)
        : Copyable(ShapeKind::Heightfield), data_(std::move(data)) {}
    const TerrainMapPtr& data() const { return data_; }
    void setData(TerrainMapPtr data);

protected:
    Bounds localShapeBounds() const override;

private:
    friend class PhysicsWorld;
    TerrainMapPtr data_;
};

// The terrain itself: its data, and membership of the scene's list of active terrains.
class Terrain : public Copyable<Terrain> {
public:
    Terrain() = default;
    explicit Terrain(TerrainMapPtr data) : data_(std::move(data)) {}
    const TerrainMapPtr& data() const { return data_; }
    void setData(TerrainMapPtr data) { data_ = std::move(data); }
    // The corner (entity world position).
    Vec3 position() const;
    Vec3 size() const { return data_ ? data_->size() : Vec3::zero(); }
    int alphamapWidth() const { return data_ ? data_->alphamapWidth() : 0; }
    int alphamapHeight() const { return data_ ? data_->alphamapHeight() : 0; }
    int layerCount() const { return data_ ? data_->alphamapLayers() : 0; }
    // World height of the surface at world (x, z); the corner height outside the field.
    float sampleHeight(Vec3 worldPoint) const;
    // The heightfield collider on the same entity, or null.
    HeightfieldCollider* collider() const;

    // Active (enabled, entity active) terrains of a scene, in the order they were enabled.
    static std::vector<Terrain*> activeTerrains(Scene& scene);

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    TerrainMapPtr data_;
};

} // namespace vl
