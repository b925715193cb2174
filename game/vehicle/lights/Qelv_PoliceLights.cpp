/*
 * Flashes the red and blue groups in alternate seconds while the siren is on, and fades both out
 * when it is off.
 */
#include "game/vehicle/lights/Qelv_PoliceLights.h"

#include "engine/core/World.h"

#include <cmath>

void Qelv_PoliceLights::VehicleFrame() {
    const float step = vl::math::clamp01(50 * world().clock().deltaTime());
    auto fade = [step](std::vector<vl::Ref<vl::Light>>& lights, float target) {
        for (auto& r : lights)
            if (auto* l = r.get()) l->intensity += (target - l->intensity) * step;
    };
    if (sirenMode == SirenMode::Off) {
        fade(redLights, 0);
        fade(blueLights, 0);
        return;
    }
    const double t = world().clock().time();
    const auto seconds = static_cast<long long>(std::floor(t));
    // Time is cut into slots of 1/20 s, and every third one is lit. At 2.12 s slot 42 falls in an
    // even second and lights red; at 3.02 s slot 60 lights blue.
    const bool third = static_cast<long long>(std::floor(20 * t)) % 3 == 0;
    if (seconds % 2 == 0 && third) {
        fade(redLights, 1);
    } else {
        fade(redLights, 0);
        fade(blueLights, third ? 1.0f : 0.0f);
    }
}
