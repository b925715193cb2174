/*
 * Stores normalised terrain heights and splat weights in flat arrays, and turns them into metres
 * and bounds for collision and game queries. Height and size edits raise version_, while splat
 * edits do not, as they leave the shape alone. Terrain answers world-space queries by subtracting
 * its corner position and asking the data, and it joins the physics world's list while enabled.
 */
#include "engine/physics/Terrain.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace vl {

// Two samples per axis guarantee at least one cell, and the minimum size keeps later divisions by
// size off zero. heights_ is sized from resX_ and resZ_, so both must be declared before it.
TerrainData::TerrainData(int resolutionX, int resolutionZ, Vec3 size)
    : resX_(std::max(resolutionX, 2)),
      resZ_(std::max(resolutionZ, 2)), size_{std::max(size.x, 1e-3f), std::max(size.y, 1e-3f),
                                             std::max(size.z, 1e-3f)},
      heights_(static_cast<std::size_t>(resX_) * resZ_, 0.0f) {}

void TerrainData::setSize(Vec3 size) {
    size_ = {std::max(size.x, 1e-3f), std::max(size.y, 1e-3f), std::max(size.z, 1e-3f)};
    ++version_;
}

float TerrainData::height(int x, int z) const {
    x = std::clamp(x, 0, resX_ - 1);
    z = std::clamp(z, 0, resZ_ - 1);
    return heights_[static_cast<std::size_t>(z) * resX_ + x];
}

void TerrainData::setHeight(int x, int z, float normalized) {
    // Writes outside the grid are dropped, whereas height() clamps its indices to the edge.
    if (x < 0 || z < 0 || x >= resX_ || z >= resZ_ || !std::isfinite(normalized)) return;
    heights_[static_cast<std::size_t>(z) * resX_ + x] = std::clamp(normalized, 0.0f, 1.0f);
    ++version_;
}

bool TerrainData::setHeights(const std::vector<float>& samples) {
    if (samples.size() != heights_.size()) return false;
    // A non-finite sample becomes 0 here, while setHeight() keeps the old value. The version rises
    // once for the whole batch.
    for (std::size_t i = 0; i < samples.size(); ++i)
        heights_[i] = std::isfinite(samples[i]) ? std::clamp(samples[i], 0.0f, 1.0f) : 0.0f;
    ++version_;
    return true;
}

float TerrainData::interpolatedHeight(float localX, float localZ) const {
    // Points beyond the field are clamped to its edge. With size 10 and 5 samples, localX 4 gives
    // fx 1.6: cell 1, fraction 0.6.
    const float fx = std::clamp(localX / size_.x, 0.0f, 1.0f) * (resX_ - 1);
    const float fz = std::clamp(localZ / size_.z, 0.0f, 1.0f) * (resZ_ - 1);
    // The far edge belongs to the last cell: fx 4 of 5 samples gives x0 3 and tx 1, so x0 + 1
    // stays a valid sample.
    const int x0 = std::min(static_cast<int>(fx), resX_ - 2);
    const int z0 = std::min(static_cast<int>(fz), resZ_ - 2);
    const float tx = fx - x0, tz = fz - z0;
    const float h00 = height(x0, z0), h10 = height(x0 + 1, z0);
    const float h01 = height(x0, z0 + 1), h11 = height(x0 + 1, z0 + 1);
    const float h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
    return h * size_.y;
}

void TerrainData::setAlphamapResolution(int width, int height, int layers) {
    alphaW_ = std::clamp(width, 1, 4096);
    alphaH_ = std::clamp(height, 1, 4096);
    layers_ = std::clamp(layers, 1, 64);
    splat_.assign(static_cast<std::size_t>(alphaW_) * alphaH_ * layers_, 0.0f);
    // The layers of a texel lie side by side, so stepping by layers_ lands on layer 0 of each. Two
    // texels of three layers set entries 0 and 3.
    for (std::size_t i = 0; i < splat_.size(); i += layers_)
        splat_[i] = 1.0f;
}

float TerrainData::splatWeight(int y, int x, int layer) const {
    if (x < 0 || y < 0 || layer < 0 || x >= alphaW_ || y >= alphaH_ || layer >= layers_) return 0.0f;
    return splat_[(static_cast<std::size_t>(y) * alphaW_ + x) * layers_ + layer];
}

void TerrainData::setSplatWeight(int y, int x, int layer, float weight) {
    if (x < 0 || y < 0 || layer < 0 || x >= alphaW_ || y >= alphaH_ || layer >= layers_) return;
    // Weights are neither clamped nor normalised, so the caller must keep a texel's sum at 1 if it
    // needs that.
    splat_[(static_cast<std::size_t>(y) * alphaW_ + x) * layers_ + layer] =
        std::isfinite(weight) ? weight : 0.0f;
}

std::vector<std::vector<std::vector<float>>> TerrainData::splatWeights() const {
    // This is a full copy: editing it does not change the map.
    std::vector<std::vector<std::vector<float>>> out(
        alphaH_, std::vector<std::vector<float>>(alphaW_, std::vector<float>(layers_)));
    for (int y = 0; y < alphaH_; ++y)
        for (int x = 0; x < alphaW_; ++x)
            for (int l = 0; l < layers_; ++l)
                out[y][x][l] = splatWeight(y, x, l);
    return out;
}

void HeightfieldCollider::setData(TerrainDataPtr data) {
    data_ = std::move(data);
    markShapeDirty();
}

Bounds HeightfieldCollider::localShapeBounds() const {
    if (!data_) return {};
    // Starting from the reversed range lets the first sample set both ends, as heights lie in
    // 0..1. Samples from 0.25 to 0.5 with size.y 8 give y from 2 to 4.
    float lo = 1, hi = 0;
    for (float h : data_->heights())
        lo = std::min(lo, h), hi = std::max(hi, h);
    const Vec3 s = data_->size();
    return Bounds::fromMinMax({0, lo * s.y, 0}, {s.x, hi * s.y, s.z});
}

Vec3 Terrain::position() const {
    return transform().position();
}

float Terrain::sampleHeight(Vec3 worldPoint) const {
    const Vec3 p = position();
    if (!data_) return p.y;
    // Only the corner offset is removed; the entity's rotation and scale play no part.
    return p.y + data_->interpolatedHeight(worldPoint.x - p.x, worldPoint.z - p.z);
}

HeightfieldCollider* Terrain::collider() const {
    return entity().get<HeightfieldCollider>();
}

std::vector<Terrain*> Terrain::activeTerrains(Scene& scene) {
    return PhysicsWorld::of(scene).terrains();
}

void Terrain::onEnabled() {
    if (auto* w = PhysicsWorld::of(entity())) w->add(*this);
}

void Terrain::onDisabled() {
    if (auto* w = PhysicsWorld::of(entity())) w->remove(*this);
}

} // namespace vl
