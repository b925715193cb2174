#pragma once
// Shows gamepad button pictures in place of the binding texts of the rebinding rows below it:
// the "ps4" set for pads whose layout is based on "DualSenseGamepadHID", the "xbox" set for
// other gamepads, and the text for keyboards and controls without a picture. The picture is
// the image named "ActionBindingIcon" beside the row's binding text.
#include "engine/core/Ref.h"
#include "game/vehicle/base/Qelv_Subscriptions.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"
#include "game/vehicle/ui/Qelv_UI_RebindInput.h"

#include <string>
#include <string_view>

class Qelv_GamepadIcons : public Qelv_UIComponent {
public:
    // Sprite names, one per control.
    struct GamepadIcons {
        std::string buttonSouth, buttonNorth, buttonEast, buttonWest, startButton, selectButton, leftTrigger,
            rightTrigger, leftShoulder, rightShoulder, dpad, dpadUp, dpadDown, dpadLeft, dpadRight, leftStick,
            rightStick, leftStickPress, rightStickPress;
        // The sprite for a control path; empty when the control has none.
        std::string GetSprite(std::string_view controlPath) const;
        // The set whose sprites are "<prefix><control>" (the generated pictures).
        static GamepadIcons Named(const std::string& prefix);
    };

    GamepadIcons xbox = GamepadIcons::Named("xbox_");
    GamepadIcons ps4 = GamepadIcons::Named("ps4_");

    // The set for a device layout: null for keyboards and other devices.
    const GamepadIcons* SetFor(std::string_view layout) const;

protected:
    void onEnabled() override;
    void onDisabled() override { subscriptions_.Clear(); }

private:
    void OnUpdateBindingDisplay(Qelv_UI_RebindInput* row, const std::string& text, const std::string& layout,
                                const std::string& control);
    Qelv_Subscriptions subscriptions_;
};
