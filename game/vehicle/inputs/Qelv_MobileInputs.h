#pragma once
// The on-screen controls of the scene's canvas. Each frame, while the settings have on-screen
// controls on, it shows the widgets of the chosen controller type (touch buttons, tilt, the
// steering wheel or the joystick) and reads them into five values (ebrake is the handbrake),
// which the input manager copies into the shared input record. Every value starts from zero
// each frame, and a missing widget gives nothing.
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_UIController;
class Qelv_UI_SteeringWheelController;
class Qelv_UI_Joystick;

class Qelv_MobileInputs : public Qelv_GenericComponent {
public:
    vl::Ref<vl::Entity> mobileCanvas;
    vl::Ref<Qelv_UIController> throttle, brake, left, right, ebrake, nos;
    vl::Ref<Qelv_UI_SteeringWheelController> steeringWheel;
    vl::Ref<Qelv_UI_Joystick> joystick;
    float throttleInput = 0, steerInput = 0, brakeInput = 0, ebrakeInput = 0, nosInput = 0;
    vl::Ref<vl::ui::Toggle> MobileToggle, WindowsToggle;

    // The cached controls, else the first in the scene; null when the scene has none (no creation).
    static Qelv_MobileInputs* Instance();

    void MobileController();
    void WindowsController();
    void ControllerToggle();

protected:
    void onFirstFrame() override { ControllerToggle(); }
    void onFrame() override;

private:
    void ShowWidgets(int controllerType);
    void ReadWidgets();
};
