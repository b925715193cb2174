#include "game/vehicle/lights/Qelv_Light.h"

#include "engine/render/Light.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Light::RegisterSlot(Qelv_CarController& root) {
    if (auto* lights = root.Lights()) lights->RegisterLight(this);
    return true;
}

vl::Light* Qelv_Light::Source() const {
    return entity().get<vl::Light>();
}

vl::Color Qelv_Light::GetColor() const {
    auto* s = Source();
    return s ? s->color : vl::Color::white();
}

void Qelv_Light::SetColor(vl::Color c) {
    if (auto* s = Source()) s->color = c;
}
