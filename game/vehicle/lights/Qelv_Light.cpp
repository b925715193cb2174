/*
 * Runs one lamp frame by frame. VehicleFrame gets the wanted intensity from the lights manager's
 * switches, Lighting eases the light toward it, and the emissive materials and the flare then
 * follow the intensity actually reached, so they fade along with the lamp. Collisions wear
 * strength down until the lamp breaks, which forces the target to zero until OnRepair.
 */
#include "game/vehicle/lights/Qelv_Light.h"

#include "engine/core/World.h"
#include "game/vehicle/lights/Qelv_FrameMainCamera.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <algorithm>
#include <cmath>
#include <limits>

using vl::math::clamp01;

bool Qelv_Light::RegisterSlot(Qelv_CarController& root) {
    if (auto* lights = root.Lights()) lights->RegisterLight(this);
    return true;
}

vl::Light* Qelv_Light::LightSource() {
    if (auto* l = _lightSource.get()) return l;
    auto* found = get<vl::Light>();
    // Only a hit is cached, so a light added to the object later is still found.
    if (found) _lightSource = vl::refTo(found);
    return found;
}

vl::Color Qelv_Light::GetLightColor() {
    auto* l = LightSource();
    return l ? l->color : vl::Color::white();
}

void Qelv_Light::SetLightColor(vl::Color color) {
    if (auto* l = LightSource()) l->color = color;
}

void Qelv_Light::onFirstFrame() {
    if (useLensFlares)
        if (auto* g = get<vl::Glare>()) lensFlare_SRP = vl::refTo(g);
    // OnRepair returns to this value, so it is taken before collisions in play wear strength down.
    orgStrength = strength;
    if (!overrideRenderMode) {
        if (auto* s = QelvSettings()) {
            auto mode = [](bool vertex) {
                return vertex ? vl::LightRenderMode::NotImportant : vl::LightRenderMode::Important;
            };
            switch (lightType) {
            case LightType::Headlight_LowBeam:
                lightRendererMode = mode(s->useHeadLightsAsVertexLights);
                break;
            case LightType::Brakelight:
            case LightType::Taillight:
                lightRendererMode = mode(s->useBrakeLightsAsVertexLights);
                break;
            case LightType::Reverselight:
                lightRendererMode = mode(s->useReverseLightsAsVertexLights);
                break;
            case LightType::IndicatorLeftLight:
            case LightType::IndicatorRightLight:
                lightRendererMode = mode(s->useIndicatorLightsAsVertexLights);
                break;
            // High beams have no vertex-light setting of their own and keep the lightRendererMode
            // set on the component.
            case LightType::Headlight_HighBeam:
                break;
            }
        }
    }
    // The camera is refreshed about once a second rather than each frame, so after a camera switch
    // the flare may be aimed at the previous one for up to that long.
    invokeRepeating("FindMainCamera", 0, 1, [this] { FindMainCamera(); });
}

void Qelv_Light::FindMainCamera() {
    mainCam = vl::refTo(Qelv_FrameMainCamera::Of(world()));
}

void Qelv_Light::Reload() {
    if (auto* l = LightSource()) l->intensity = 0;
}

float Qelv_Light::TargetIntensity() {
    auto* root = CarController();
    auto* m = root ? root->Lights() : nullptr;
    if (!m) return 0;
    const float I = intensity;
    // The manager's timer runs from 0 to 1 second, so a blinking lamp is lit for the first half:
    // on at 0.3, off at 0.7. Reading the one shared timer keeps a car's indicators in step.
    const bool blinkOn = m->indicatorTimer < 0.5f;
    switch (lightType) {
    case LightType::Headlight_LowBeam:
    case LightType::Taillight:
        return m->lowBeamHeadlights ? I : 0;
    case LightType::Headlight_HighBeam:
        if (!m->highBeamHeadlights) return 0;
        // With highBeamWithLowBeamOnly set, the high beams also need the low beams on; otherwise
        // their own switch is enough.
        return !m->highBeamWithLowBeamOnly || m->lowBeamHeadlights ? I : 0;
    case LightType::Brakelight:
        if (m->brakeLights) return I;
        // On a car without taillights the brake lamps stand in for them: low beams on and no
        // braking gives a fixed 0.3, whatever this lamp's own intensity is.
        return !m->tailLightFound && m->lowBeamHeadlights ? 0.3f : 0;
    case LightType::Reverselight:
        return m->reverseLights ? I : 0;
    case LightType::IndicatorLeftLight:
        return (m->indicatorsLeft || m->indicatorsAll) && blinkOn ? I : 0;
    case LightType::IndicatorRightLight:
        return (m->indicatorsRight || m->indicatorsAll) && blinkOn ? I : 0;
    }
    return 0;
}

void Qelv_Light::VehicleFrame() {
    auto* root = CarController();
    // Without a lights manager the light keeps its present intensity; going on would fade it out,
    // as TargetIntensity returns 0 in that case.
    if (!root || !root->Lights()) return;
    Lighting(TargetIntensity());
}

void Qelv_Light::Glow(vl::Renderer* renderer, int index, std::shared_ptr<vl::Material>& material,
                      vl::Color color, const std::string& keyword, const std::string& property) {
    // The material is fetched once and kept, because the parameter refers to the caller's own
    // field. An index outside the renderer's slots leaves it empty, and the lamp simply does not
    // glow.
    if (renderer && !material) {
        const auto& slots = renderer->materials();
        if (index >= 0 && index < static_cast<int>(slots.size()))
            material = slots[static_cast<std::size_t>(index)];
    }
    if (!material) return;
    // All four channels are scaled by the intensity reached so far: a color of (1, 0.5, 0, 1) at
    // 0.5 is set as (0.5, 0.25, 0, 0.5).
    const float now = LightSource() ? LightSource()->intensity : 0.0f;
    if (!keyword.empty()) material->enableKeyword(keyword);
    if (!property.empty())
        material->setColor(property, {color.r * now, color.g * now, color.b * now, color.a * now});
}

void Qelv_Light::Lighting(float target) {
    auto* light = LightSource();
    if (!light) return;
    // A broken lamp fades out through the same easing instead of going dark at once.
    if (broken) target = 0;
    // The share of the remaining gap closed this frame, clamped so that a long frame cannot
    // overshoot. With smoothness 0.5 a 0.01 s frame gives 0.5, so a light going from 0 to 1 passes
    // 0.5 and 0.75; from 0.02 s on it jumps straight to the target.
    const float step = clamp01(world().clock().deltaTime() * smoothness * 100);
    light->intensity += (target - light->intensity) * step;
    Glow(emissiveRenderer.get(), emissiveMaterialIndex, emissiveMaterial, emissiveColor,
         shaderKeywordEmissionEnable, shaderKeywordEmissionColor);
    for (auto& extra : additionalEmissiveRenderers)
        Glow(extra.emissiveRenderer.get(), extra.emissiveMaterialIndex, extra.emissiveMaterial,
             extra.emissiveColor, extra.shaderKeywordEmissionEnable, extra.shaderKeywordEmissionColor);
    light->renderMode = lightRendererMode;
    if (lensFlare_SRP) LensFlare_SRP();
}

void Qelv_Light::LensFlare_SRP() {
    auto* flare = lensFlare_SRP.get();
    auto* camera = mainCam.get();
    auto* light = LightSource();
    if (!useLensFlares || !flare || !camera || !light) return;
    const vl::Vec3 toCamera = camera->transform().position() - transform().position();
    const vl::Vec3 forward = transform().forward();
    // With the camera right at the lamp there is no direction to measure, so the angle counts as
    // zero.
    const float a =
        forward.lengthSquared() * toCamera.lengthSquared() < 1e-15f ? 0.0f : vl::angle(forward, toCamera);
    if (std::fabs(a) <= std::max(1e-6f * std::fabs(a), 8 * std::numeric_limits<float>::min())) {
        finalFlareBrightness = flareBrightness;
    } else {
        // Brightness falls with distance and with the angle off the lamp's axis. With
        // flareBrightness 1.5, a distance of 4 and an angle of 50 this is 1.5 * 2 * 0.5 / 3 = 0.5.
        const float d = toCamera.length();
        finalFlareBrightness =
            d > 0 ? flareBrightness * (8 / d) * ((300 - 3 * a) / 300) / 3 : flareBrightness;
    }
    // An angle above 100 makes the factor negative; the clamp turns the flare off there.
    finalFlareBrightness = std::max(finalFlareBrightness, 0.0f);
    flare->occlusion = false;
    flare->intensity = finalFlareBrightness * light->intensity;
}

void Qelv_Light::OnCollision(float impulse) {
    if (!isActiveAndEnabled() || broken) return;
    // Each unit of impulse costs 20 strength. From 100 with a breakPoint of 35, an impulse of 3
    // leaves 40 and the lamp holds, while 3.25 leaves exactly 35 and breaks it.
    strength = std::max(0.0f, strength - 20 * impulse);
    if (strength <= static_cast<float>(breakPoint)) broken = true;
}

void Qelv_Light::OnRepair() {
    if (!isActiveAndEnabled()) return;
    // The light is not switched back on here; the following Lighting calls fade it up again.
    broken = false;
    strength = orgStrength;
}
