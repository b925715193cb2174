/*
 * Polls the slider each frame and compares rounded values, so a drag within one step sends
 * nothing.
 */
#include "game/vehicle/ui/Qelv_UI_DashboardSlider.h"

#include "engine/core/Entity.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"

void Qelv_UI_DashboardSlider::onCreated() {
    // Both values start equal, so the lever's initial position does not count as a change.
    if (auto* s = slider()) sliderValue = sliderValueOld = vl::math::roundToInt(s->value());
}

void Qelv_UI_DashboardSlider::onFrame() {
    auto* s = slider();
    if (!s) return;
    sliderValue = vl::math::roundToInt(s->value());
    if (sliderValue != sliderValueOld) OnValueChanged();
    sliderValueOld = sliderValue;
}

void Qelv_UI_DashboardSlider::OnValueChanged() {
    // Values outside the four gears are remembered but not sent.
    if (sliderValue >= 0 && sliderValue <= 3) Qelv_InputManager::AutomaticGear(sliderValue);
}
