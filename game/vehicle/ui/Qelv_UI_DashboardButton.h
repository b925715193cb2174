#pragma once
// A dashboard button: a click sends one command through the input manager, by `buttonType`,
// then the "on" overlay follows the state the command changes (an aid's switch, the low-beam
// headlights, the transmission type). The headlight button toggles the low beams, the lamp
// its overlay shows; the trailer button detaches the trailer on click only.
#include "engine/core/Ref.h"
#include "engine/ui/Pointer.h"
#include "game/vehicle/base/Qelv_Subscriptions.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_DashboardButton : public Qelv_UIComponent, public vl::ui::PointerHandler {
public:
    // clang-format off
    enum class ButtonType {
        StartEngine = 0, StopEngine = 1, ABS = 2, ESP = 3, TCS = 4, Headlights = 5, LeftIndicator = 6,
        RightIndicator = 7, Low = 8, Med = 9, High = 10, SH = 11, GearUp = 12, GearDown = 13,
        HazardLights = 14, ChangeCamera = 15, SteeringHelper = 16, TractionHelper = 17,
        AngularDragHelper = 18, TurnHelper = 19, TrailAttachDetach = 20, GearToggle = 21,
        AutomaticGear_D = 22, AutomaticGear_N = 23, AutomaticGear_R = 24, AutomaticGear_P = 25,
        GearToggleAutomatic = 26, GearToggleDNRP = 27, GearToggleManual = 28, Options = 29
    };
    // clang-format on

    ButtonType buttonType = ButtonType::ChangeCamera;
    vl::Ref<vl::Entity> imageOn;

    // The click: the command, then the overlay.
    void OnClicked();
    // Shows the overlay exactly when its state is on; nothing without overlay or player vehicle.
    void CheckImage();

    unsigned pointerEvents() const override;
    void onPointer(const vl::ui::PointerEvent& event) override;

protected:
    void onEnabled() override;
    void onDisabled() override { subscriptions_.Clear(); }

private:
    Qelv_Subscriptions subscriptions_;
};
