#pragma once
// Lights and their optional flare, lens flares and decal projectors, as plain state.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include <cmath>

#include <memory>
#include <optional>

namespace vl {

enum class LightType { Directional, Point, Spot, Area };
enum class LightRenderMode { Auto, Important, NotImportant };
enum class LightShadows { None, Hard, Soft };

// A glow drawn around a light's source.
struct LightFlare {
    float intensity = 1;
    float brightness = 1;
    Color color = Color::white();
};

class Light : public Copyable<Light> {
public:
    LightType type = LightType::Point;
    float intensity = 1;
    Color color = Color::white();
    float range = 10;
    float spotAngle = 30; // full cone angle in degrees
    LightRenderMode renderMode = LightRenderMode::Auto;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    std::optional<LightFlare> flare;

    // Lighting only when enabled, on an active entity, with some intensity.
    bool isLit() const { return isActiveAndEnabled() && intensity > 0; }
};

// A screen-space flare placed at an entity (headlights, exhausts).
class LensFlare : public Copyable<LensFlare> {
public:
    float intensity = 1;
    float brightness = 1;
    Color color = Color::white();
    float scale = 1;
    bool occlusion = true;
};

// Projects a material onto the surfaces inside a box in front of the entity.
class DecalProjector : public Copyable<DecalProjector> {
public:
    std::shared_ptr<Material> material;
    float fadeFactor = 1; // 0..1
    Vec3 size{1, 1, 1};
    Vec3 pivot{0, 0, 0.5f};
    float drawDistance = 1000;
    void setFadeFactor(float f) {
        if (!std::isnan(f)) fadeFactor = math::clamp01(f);
    }
};

} // namespace vl
