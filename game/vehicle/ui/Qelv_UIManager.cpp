/*
 * Polls the active player vehicle once per late frame and copies its state into whichever widgets
 * are assigned; an unassigned reference is skipped, so a dashboard may leave parts out. Panel
 * visibility is settled first because it also matters without a vehicle, and the readouts follow
 * only when there is one. Apart from this polling, creation picks the event receiver and spawn
 * panel once, and the options command toggles the settings panel through a subscription held while
 * enabled.
 */
#include "game/vehicle/ui/Qelv_UIManager.h"

#include "engine/base/Format.h"
#include "engine/core/Entity.h"
#include "game/vehicle/base/Qelv_SceneInstance.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/others/Qelv_FuelTank.h"
#include "game/vehicle/others/Qelv_Nos.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/others/Qelv_Recorder.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

namespace {
// Acts only on a difference, so the calls made every late frame do not set an unchanged object
// active again and again.
void show(const vl::Ref<vl::Entity>& e, bool on) {
    if (auto* p = e.get(); p && p->activeSelf() != on) p->setActive(on);
}
void tint(const vl::Ref<vl::ui::Image>& image, bool on) {
    if (auto* i = image.get()) i->color = on ? Qelv_UIManager::onColor : Qelv_UIManager::offColor;
}
void write(const vl::Ref<vl::ui::Label>& label, std::string text) {
    if (auto* l = label.get()) l->text = std::move(text);
}
} // namespace

void Qelv_UIManager::SpeedOMeter::Operate(float value) {
    auto* n = needle.get();
    if (!n) return;
    vl::Vec3 euler = n->transform().localEulerAngles();
    float* angle = turnAxis == TurnAxis::X ? &euler.x : turnAxis == TurnAxis::Y ? &euler.y : &euler.z;
    // The rest angle is captured on the first call only. Later calls must not read it again, since
    // by then the needle has been turned.
    if (defRotation == -1) defRotation = *angle;
    // Measured from the rest angle, not from the current one, so nothing adds up over frames: at
    // rest 120 and 4000 rpm the angle is 120 - 98 = 22 degrees.
    currentRotation = defRotation + multiplierRotation * value;
    input = value;
    *angle = currentRotation;
    n->transform().setLocalEulerAngles(euler);
}

Qelv_UIManager* Qelv_UIManager::Instance() {
    return Qelv_SceneInstance<Qelv_UIManager>();
}

void Qelv_UIManager::onCreated() {
    auto* s = QelvSettings();
    // Switched only when both receivers are assigned, so a scene with a single one keeps it as it
    // is. Without settings the old receiver is chosen.
    if (oldEventReceiver && newEventReceiver) {
        const bool useNew = s && s->useNewInputSystem;
        show(newEventReceiver, useNew);
        show(oldEventReceiver, !useNew);
    }
    // The prototype panel is hidden only when the regular spawn panel exists to take its place.
    if (spawnVehicles) {
        show(spawnVehicles, true);
        show(spawnPrototypeVehicles, false);
    }
}

void Qelv_UIManager::onEnabled() {
    Qelv_Events::Event_OnQelvUISpawned(this);
    if (auto* hub = Qelv_InputManager::Hub())
        subscriptions_.Add(*this, hub->OnOptions, [this] { OnOptions(); });
}

void Qelv_UIManager::onDisabled() {
    Qelv_Events::Event_OnQelvUIDestroyed(this);
    subscriptions_.Clear();
}

void Qelv_UIManager::OnOptions() {
    auto* panel = settings.get();
    if (!panel) return;
    panel->setActive(!panel->activeSelf());
    // The state is read again after the toggle: closing the settings closes the customization
    // panel too, opening them leaves it alone.
    if (!panel->activeSelf()) show(customization, false);
}

void Qelv_UIManager::onLateFrame() {
    auto* manager = SceneManager();
    Qelv_CarController* vehicle = manager ? manager->activePlayerVehicle.get() : nullptr;
    carController = vl::refTo(vehicle);
    auto* s = QelvSettings();
    const bool mobile = s && s->mobileControllerEnabled;
    // Unless the manager asks for this, both panels keep the state the scene gave them. The mobile
    // controls are touched only while mobile input is enabled.
    if (manager && manager->disableUIWhenNoPlayerVehicle) {
        if (mobile) show(mobileControllers, vehicle != nullptr);
        show(dashboard, vehicle != nullptr);
    }
    if (auto* b = rebindInputsButton.get()) b->interactable = !mobile;
    // From here on everything reads the vehicle; without one the widgets keep their last values.
    if (!vehicle) return;

    speedometer.Operate(vehicle->engineRPM);

    if (auto* stability = vehicle->Stability()) {
        tint(ESP, stability->ESPEngaged);
        tint(ABS, stability->ABSEngaged);
        tint(TCS, stability->TCSEngaged);
    }
    if (auto* lights = vehicle->Lights()) {
        tint(headlights, lights->lowBeamHeadlights);
        tint(left, lights->indicatorsLeft);
        tint(right, lights->indicatorsRight);
    }
    auto* addons = vehicle->OtherAddonsManager();
    auto* nos = addons ? addons->Nos() : nullptr;
    auto* fuel = addons ? addons->FuelTank() : nullptr;
    // A missing addon empties its bar, whereas the lamps above keep their colour when their
    // component is missing.
    if (auto* i = NOS.get()) i->setFillAmount(nos ? nos->amount : 0);
    if (auto* i = gas.get()) i->setFillAmount(fuel ? fuel->fuelTankFillAmount : 0);

    write(speedText, vl::formatFixed(vehicle->speed, 0));
    write(RPMText, vl::formatFixed(vehicle->engineRPM, 0));
    // Reverse is tested before neutral, so a vehicle in both states shows "R". Gears count from
    // zero: currentGear 0 is written as "1".
    write(gearText, vehicle->direction != 1 ? std::string("R")
                    : vehicle->NGearNow     ? std::string("N")
                                            : std::to_string(vehicle->currentGear + 1));

    if (auto* recorder = addons ? addons->Recorder() : nullptr) {
        show(recording, recorder->recording);
        // Recording takes precedence, so the two marks are not shown together.
        show(replaying, !recorder->recording && recorder->playing);
    }
    if (auto* gearbox = vehicle->Gearbox()) {
        const bool manual = gearbox->transmissionType == Qelv_Gearbox::TransmissionType::Manual;
        show(gearUp, manual);
        show(gearDown, manual);
        show(dnrp, gearbox->transmissionType == Qelv_Gearbox::TransmissionType::Automatic_DNRP);
    } else {
        // Without a gearbox no shift control applies, so all three are hidden.
        show(gearUp, false);
        show(gearDown, false);
        show(dnrp, false);
    }
}
