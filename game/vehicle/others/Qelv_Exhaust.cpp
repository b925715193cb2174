/*
 * Drives one exhaust pipe's smoke, flame and flare from the vehicle's engine state. VehicleFrame
 * does nothing without the particle system that onFirstFrame stores, and it checks the root and
 * engine before calling Smoke and Flame, which use both the root and the smoke unchecked. Flame
 * runs before LensFlare because the flare copies the brightness and colour of the flame light.
 */
#include "game/vehicle/others/Qelv_Exhaust.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"

#include <algorithm>
#include <cmath>

void Qelv_Exhaust::onFirstFrame() {
    auto* smoke = get<vl::Particles>();
    if (!smoke) {
        world().log().error("ParticleSystem couldn't found on this exhaust named " + entity().name() +
                            ", disabling this gameobject!");
        setEnabled(false);
        return;
    }
    particle = vl::refTo(smoke);
    if (auto* f = flame.get()) {
        if (auto* l = f->entity().findInChildren<vl::Light>(true)) {
            flameLight = vl::refTo(l);
            l->renderMode = vl::LightRenderMode::NotImportant;
            // The light's own flare is dropped; the separate glare component is driven by
            // LensFlare instead.
            l->flare.reset();
        }
    }
    if (auto* g = entity().findInChildren<vl::Glare>(true)) lensFlare = vl::refTo(g);
}

void Qelv_Exhaust::VehicleFrame() {
    auto* smoke = particle.get();
    if (!smoke) return;
    auto* root = CarController();
    if (!root || !root->Engine()) {
        smoke->emissionEnabled = false;
        return;
    }
    Smoke();
    Flame();
    if (lensFlare) LensFlare();
}

void Qelv_Exhaust::Smoke() {
    auto* root = CarController();
    auto& smoke = *particle;
    // The absolute speed is tested, so reversing faster than 20 stops the smoke as well.
    if (root->engineRunning && std::fabs(root->speed) <= 20) {
        smoke.emissionEnabled = true;
        const float t = root->throttleInput_V;
        // Throttle scales the maximum, and the minimum acts as a floor: with 5 and 20, half
        // throttle emits 10, while 0.1 would give 2 and is raised to 5.
        smoke.rateOverTime = std::clamp(maxEmission * t, minEmission, maxEmission);
        smoke.startSpeed = std::clamp(maxSpeed * t, minSpeed, maxSpeed);
        smoke.startSize = std::clamp(maxSize * t, minSize, maxSize);
    } else {
        smoke.emissionEnabled = false;
    }
}

void Qelv_Exhaust::FlameOff() {
    popping = false;
    if (auto* f = flame.get()) f->emissionEnabled = false;
    if (auto* l = flameLight.get()) l->intensity = 0;
}

void Qelv_Exhaust::Flame() {
    auto* root = CarController();
    if (!root->engineRunning) {
        particle->emissionEnabled = false;
        FlameOff();
        return;
    }
    const float t = root->throttleInput_V;
    // Opening the throttle re-arms the cut-off flame, which otherwise stops once flameTime has
    // passed half a second.
    if (t >= 0.25f) flameTime = 0;
    const float rpm = root->engineRPM;
    const bool boost = root->nosInput_V >= 0.75f;
    // The cut-off flame needs a closed throttle between 5000 and 5500 rpm; boost ignores these
    // limits and the time limit.
    const bool cut = flameOnCutOff && rpm >= 5000 && rpm <= 5500 && t <= 0.25f && flameTime <= 0.5f;
    if (!(cut || boost)) {
        FlameOff();
        return;
    }
    popping = true;
    flameTime += world().clock().deltaTime();
    const vl::Color colour = boost ? boostFlameColor : flameColor;
    if (auto* f = flame.get()) {
        f->emissionEnabled = true;
        f->startColor = colour;
    }
    if (auto* l = flameLight.get()) {
        // A new random intensity between 0.75 and 3 each frame makes the light flicker.
        l->intensity = world().random().range(0.25f, 1.0f) * 3;
        l->color = colour;
    }
}

void Qelv_Exhaust::LensFlare() {
    auto* camera = vl::Camera::main(world());
    if (!camera) return;
    const vl::Vec3 toCamera = camera->transform().position() - transform().position();
    const float d = toCamera.length();
    const float angle = vl::angle(transform().forward(), toCamera);
    // The flare fades out by 90 degrees off the pipe's axis and never goes negative; a camera
    // at the pipe itself keeps the last brightness.
    if (angle != 0 && d > 0)
        finalFlareBrightness = flareBrightness * (4 / d) * std::max(0.0f, (100 - 1.11f * angle) / 100) * 0.5f;
    // FlameOff leaves the light at intensity 0, so the flare goes dark with the flame. With
    // flareBrightness 1, a camera 4 away and 45 degrees off the axis gives about 0.25 times the
    // light's intensity.
    if (auto* l = flameLight.get()) {
        lensFlare->brightness = finalFlareBrightness * l->intensity;
        lensFlare->color = l->color;
    }
}
