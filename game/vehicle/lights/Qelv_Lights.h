#pragma once
// The vehicle's lights manager: turns the vehicle's state (brake and handbrake input,
// reversing) and the light switches (set by the player, the network sync or the race
// controller) into per-kind flags, and runs the indicators' blink clock.
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_Light;

class Qelv_Lights : public Qelv_Component {
public:
    std::vector<vl::Ref<Qelv_Light>> lights;
    bool lowBeamHeadlights = false, highBeamHeadlights = false, brakeLights = false, reverseLights = false;
    bool indicatorsLeft = false, indicatorsRight = false, indicatorsAll = false;
    float indicatorTimer = 0;
    bool tailLightFound = false, highBeamLightFound = false;
    bool highBeamWithLowBeamOnly = false;

    // New arrays of the lamps of those kinds, in list order.
    std::vector<Qelv_Light*> Headlights() const;
    std::vector<Qelv_Light*> Brakelights() const;
    std::vector<Qelv_Light*> Reverselights() const;
    std::vector<Qelv_Light*> Indicatorlights() const;
    void GetAllLights();
    void RegisterLight(Qelv_Light* light);
    void Reload() override { indicatorTimer = 0; }

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::AddOn; }
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    template <class Pick> std::vector<Qelv_Light*> Kinds(Pick pick) const;
};
