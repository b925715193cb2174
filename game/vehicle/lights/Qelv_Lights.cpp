/*
 * Holds a vehicle's lamp list and the flags its lamps read each frame. Lamps enter through
 * RegisterLight; VehicleFrame then drops destroyed ones, derives the brake and reverse flags from
 * the root and advances the blink timer. The beam switches are not touched here, and the indicator
 * switches are only read.
 */
#include "game/vehicle/lights/Qelv_Lights.h"

#include "engine/core/World.h"
#include "game/vehicle/lights/Qelv_Light.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <algorithm>

using Kind = Qelv_Light::LightType;

bool Qelv_Lights::RegisterSlot(Qelv_CarController& root) {
    root.SetLights(this);
    return true;
}

template <class Pick> std::vector<Qelv_Light*> Qelv_Lights::Kinds(Pick pick) const {
    std::vector<Qelv_Light*> out;
    // Destroyed lamps have to be skipped here, since they stay in the list until the next
    // VehicleFrame.
    for (const auto& r : lights)
        if (auto* l = r.get(); l && pick(l->lightType)) out.push_back(l);
    return out;
}

std::vector<Qelv_Light*> Qelv_Lights::Headlights() const {
    return Kinds([](Kind k) { return k == Kind::Headlight_LowBeam || k == Kind::Headlight_HighBeam; });
}
std::vector<Qelv_Light*> Qelv_Lights::Brakelights() const {
    return Kinds([](Kind k) { return k == Kind::Brakelight || k == Kind::Taillight; });
}
std::vector<Qelv_Light*> Qelv_Lights::Reverselights() const {
    return Kinds([](Kind k) { return k == Kind::Reverselight; });
}
std::vector<Qelv_Light*> Qelv_Lights::Indicatorlights() const {
    return Kinds([](Kind k) { return k == Kind::IndicatorLeftLight || k == Kind::IndicatorRightLight; });
}

void Qelv_Lights::GetAllLights() {
    lights.clear();
    for (auto* l : entity().findAllInChildren<Qelv_Light>(true))
        lights.push_back(vl::refTo(l));
}

void Qelv_Lights::RegisterLight(Qelv_Light* light) {
    if (!light) return;
    // A lamp already in the list, for instance through GetAllLights, is not added twice, but it
    // still sets the found flags below, which GetAllLights does not do.
    const bool known =
        std::any_of(lights.begin(), lights.end(), [light](const auto& r) { return r.get() == light; });
    if (!known) lights.push_back(vl::refTo(light));
    if (light->lightType == Kind::Headlight_HighBeam) highBeamLightFound = true;
    if (light->lightType == Kind::Taillight) tailLightFound = true;
}

void Qelv_Lights::VehicleFrame() {
    std::erase_if(lights, [](const vl::Ref<Qelv_Light>& r) { return !r.get(); });
    auto* root = CarController();
    if (!root) return;
    brakeLights = root->brakeInput_V >= 0.1f || root->handbrakeInput_V >= 0.1f;
    reverseLights = root->reversingNow;
    if (indicatorsLeft || indicatorsRight || indicatorsAll) {
        indicatorTimer += world().clock().deltaTime();
        // The overshoot is dropped rather than carried over: 0.98 plus a 0.04 s frame gives 0, not
        // 0.02.
        if (indicatorTimer >= 1) indicatorTimer = 0;
    } else {
        // Held at zero so that an indicator switched on later starts with its lit half.
        indicatorTimer = 0;
    }
}
