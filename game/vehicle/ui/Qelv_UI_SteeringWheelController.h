#pragma once
// The on-screen steering wheel: a finger turns the picture about its centre, and the angle
// over `steeringWheelMaximumsteerAngle` gives the steer value (−1..1 in hundredths). Let go,
// it returns to the centre at `steeringWheelResetPosSpeed` × 100 degrees a second. The wheel
// lets go when the pointer is lifted as well as when a drag ends, so a tap never leaves it held.
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_SteeringWheelController : public Qelv_UIComponent {
public:
    vl::Ref<vl::ui::Image> steeringWheelTexture;
    float input = 0;
    float steeringWheelAngle = 0;
    float steeringWheelMaximumsteerAngle = 270;
    float steeringWheelResetPosSpeed = 20;
    float steeringWheelCenterDeadZoneRadius = 5;
    vl::Ref<vl::ui::Rect> steeringWheelRect;
    vl::Ref<vl::ui::Group> steeringWheelCanvasGroup;
    float steeringWheelTempAngle = 0, steeringWheelNewAngle = 0;
    bool steeringWheelPressed = false;
    vl::Vec2 steeringWheelCenter{};
    vl::Vec2 steeringWheelTouchPos{};
    vl::Ref<vl::ui::PointerCallbacks> eventTrigger;

    bool IsPressed() const { return steeringWheelPressed; }
    float GetSteeringWheelInput() const { return input; }

    // The unsigned angle in degrees between the screen's up and d (0 for a vanishing d).
    static float AngleFromUp(vl::Vec2 d);

protected:
    void onCreated() override;
    void onEnabled() override { Release(); }
    void onDisabled() override { Release(); }
    void onLateFrame() override;

private:
    void Press(vl::Vec2 position);
    void Release() {
        steeringWheelPressed = false;
        input = 0;
    }
};
