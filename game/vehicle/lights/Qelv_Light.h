#pragma once
// One lamp of a vehicle: registers with the vehicle's lights manager when the vehicle has one.
// Its kind says what it is; its colour is that of the light source on its object.
#include "engine/math/Color.h"
#include "game/vehicle/base/Qelv_Component.h"

namespace vl {
class Light;
}

class Qelv_Light : public Qelv_Component {
public:
    enum class LightType {
        Headlight_LowBeam = 0,
        Headlight_HighBeam = 1,
        Brakelight = 2,
        Taillight = 3,
        Reverselight = 4,
        IndicatorLeftLight = 5,
        IndicatorRightLight = 6,
    };
    LightType lightType = LightType::Headlight_LowBeam;

    bool IsHeadlight() const {
        return lightType == LightType::Headlight_LowBeam || lightType == LightType::Headlight_HighBeam;
    }
    // The light source on this object; null when it has none.
    vl::Light* Source() const;
    // White without a light source.
    vl::Color GetColor() const;
    void SetColor(vl::Color c);

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
