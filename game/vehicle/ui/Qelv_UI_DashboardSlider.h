#pragma once
// The dashboard's gear lever: a slider whose whole values 0, 1, 2, 3 select the automatic
// gears D, N, R and P through the input manager, once per change of value.
#include "engine/ui/Widgets.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_DashboardSlider : public Qelv_UIComponent {
public:
    int sliderValue = 0, sliderValueOld = 0;

protected:
    void onCreated() override;
    void onFrame() override;

private:
    void OnValueChanged();
    vl::ui::Slider* slider() { return entity().get<vl::ui::Slider>(); }
};
