#pragma once
// The vehicle package's dashboard: each late frame it shows the scene's active player vehicle
// (speedometer needle, speed, rpm and gear, aid and light indicators, NOS and fuel bars,
// recorder marks, the gearbox controls that fit its transmission), hides or shows its panels
// when the scene manager asks for that, and toggles the settings panel on the options command.
// It announces itself to the scene manager when enabled and leaves when disabled.
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/base/Qelv_Subscriptions.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_CarController;

class Qelv_UIManager : public Qelv_UIComponent {
public:
    struct SpeedOMeter {
        enum class TurnAxis { X = 0, Y = 1, Z = 2 };
        vl::Ref<vl::Entity> needle;
        TurnAxis turnAxis = TurnAxis::Z;
        float multiplierRotation = -0.0245f; // degrees per rpm
        float defRotation = -1;              // -1: not captured yet
        float currentRotation = 0;
        float input = 0;
        // Turns the needle from where it started by `multiplierRotation` × input.
        void Operate(float value);
    };

    vl::Ref<Qelv_CarController> carController;
    vl::Ref<vl::Entity> oldEventReceiver, newEventReceiver;
    vl::Ref<vl::Entity> dashboard, mobileControllers, customization, settings, rebindInputs, spawnVehicles,
        spawnPrototypeVehicles;
    vl::Ref<vl::Entity> dnrp, gearUp, gearDown;
    SpeedOMeter speedometer;
    vl::Ref<vl::ui::Image> left, right, headlights, ESP, ABS, TCS, NOS, gas;
    vl::Ref<vl::ui::Label> speedText, RPMText, gearText;
    vl::Ref<vl::Entity> recording, replaying;
    vl::Ref<vl::ui::Button> rebindInputsButton;

    // The cached dashboard, else the first in the scene; null when there is none.
    static Qelv_UIManager* Instance();

    // The indicator colours: an engaged aid or a lit lamp, and the rest.
    static constexpr vl::Color onColor{1, 1, 1, 1};
    static constexpr vl::Color offColor{0, 0, 0, 0.2f};

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

private:
    void OnOptions();
    Qelv_Subscriptions subscriptions_;
};
