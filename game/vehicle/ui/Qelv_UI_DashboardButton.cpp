/*
 * Maps a button type to an input command in one switch and to a vehicle state in a second one. A
 * click runs the first and then the second; enabling and a change of vehicle run only the second.
 * The two switches are separate lists, so a new type that has a visible state needs a case in
 * both, while one that only sends a command can rely on the default in CheckImage.
 */
#include "game/vehicle/ui/Qelv_UI_DashboardButton.h"

#include "engine/core/Entity.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

#include <optional>

using T = Qelv_UI_DashboardButton::ButtonType;
using M = Qelv_InputManager;
using Transmission = Qelv_Gearbox::TransmissionType;
using Dnrp = Qelv_Gearbox::SemiAutomaticDNRPGear;

unsigned Qelv_UI_DashboardButton::pointerEvents() const {
    return vl::ui::pointerBit(vl::ui::PointerEventType::Click);
}

void Qelv_UI_DashboardButton::onPointer(const vl::ui::PointerEvent& event) {
    if (event.type == vl::ui::PointerEventType::Click) OnClicked();
}

void Qelv_UI_DashboardButton::onEnabled() {
    CheckImage();
    // The check above covers a vehicle that is already active; this one repeats it when the
    // player's vehicle changes, since the new one may have other switches set.
    if (auto* hub = Qelv_Events::Hub())
        subscriptions_.Add(*this, hub->OnVehicleChanged, [this] { CheckImage(); });
}

void Qelv_UI_DashboardButton::OnClicked() {
    switch (buttonType) {
    case T::StartEngine:
        M::StartEngine();
        break;
    case T::StopEngine:
        M::StopEngine();
        break;
    case T::ABS:
        M::ABS();
        break;
    case T::ESP:
        M::ESP();
        break;
    case T::TCS:
        M::TCS();
        break;
    case T::SteeringHelper:
        M::SteeringHelper();
        break;
    case T::TractionHelper:
        M::TractionHelper();
        break;
    case T::AngularDragHelper:
        M::AngularDragHelper();
        break;
    case T::Headlights:
        M::LowBeamHeadlights();
        break;
    case T::LeftIndicator:
        M::IndicatorLeftlights();
        break;
    case T::RightIndicator:
        M::IndicatorRightlights();
        break;
    case T::HazardLights:
        M::Indicatorlights();
        break;
    case T::GearUp:
        M::GearShiftUp();
        break;
    case T::GearDown:
        M::GearShiftDown();
        break;
    case T::ChangeCamera:
        M::ChangeCamera();
        break;
    case T::AutomaticGear_D:
        // The command takes a plain integer, so the numbering of the gear enum is part of this
        // call; the same holds for the transmission types below.
        M::AutomaticGear(static_cast<int>(Dnrp::D));
        break;
    case T::AutomaticGear_N:
        M::AutomaticGear(static_cast<int>(Dnrp::N));
        break;
    case T::AutomaticGear_R:
        M::AutomaticGear(static_cast<int>(Dnrp::R));
        break;
    case T::AutomaticGear_P:
        M::AutomaticGear(static_cast<int>(Dnrp::P));
        break;
    // Both types send the same command, but only GearToggleAutomatic has a state in CheckImage; a
    // GearToggle button leaves its overlay alone.
    case T::GearToggle:
    case T::GearToggleAutomatic:
        M::ToggleGear(static_cast<int>(Transmission::Automatic));
        break;
    case T::GearToggleDNRP:
        M::ToggleGear(static_cast<int>(Transmission::Automatic_DNRP));
        break;
    case T::GearToggleManual:
        M::ToggleGear(static_cast<int>(Transmission::Manual));
        break;
    case T::Options:
        M::Options();
        break;
    case T::TrailAttachDetach:
        M::TrailDetach();
        break;
    case T::Low:
    case T::Med:
    case T::High:
    case T::SH:
    case T::TurnHelper:
        break;
    }
    // The overlay is not flipped here but read back from the vehicle, so it shows the state as it
    // stands once the command has returned.
    CheckImage();
}

void Qelv_UI_DashboardButton::CheckImage() {
    auto* overlay = imageOn.get();
    auto* vehicle = ActivePlayerVehicle();
    if (!overlay || !vehicle) return;
    // Has three outcomes: on, off, and no value when the type has no state or the vehicle lacks
    // the component. In the last case the overlay stays as it is.
    std::optional<bool> on;
    auto* stability = vehicle->Stability();
    auto* gearbox = vehicle->Gearbox();
    auto* lights = vehicle->Lights();
    switch (buttonType) {
    case T::ABS:
        // This is the aid's switch, not the ABSEngaged flag that the dashboard lamp follows, so
        // the overlay does not flicker while the aid works.
        if (stability) on = stability->ABS;
        break;
    case T::ESP:
        if (stability) on = stability->ESP;
        break;
    case T::TCS:
        if (stability) on = stability->TCS;
        break;
    case T::SteeringHelper:
        if (stability) on = stability->steeringHelper;
        break;
    case T::TractionHelper:
        if (stability) on = stability->tractionHelper;
        break;
    case T::AngularDragHelper:
        if (stability) on = stability->angularDragHelper;
        break;
    case T::Headlights:
        if (lights) on = lights->lowBeamHeadlights;
        break;
    // The three transmission toggles compare one field, so at most one of them is true: with
    // Automatic_DNRP only GearToggleDNRP reads on.
    case T::GearToggleAutomatic:
        if (gearbox) on = gearbox->transmissionType == Transmission::Automatic;
        break;
    case T::GearToggleDNRP:
        if (gearbox) on = gearbox->transmissionType == Transmission::Automatic_DNRP;
        break;
    case T::GearToggleManual:
        if (gearbox) on = gearbox->transmissionType == Transmission::Manual;
        break;
    default:
        break;
    }
    // The first test asks whether there is a value, not whether it is true, so a known "off" still
    // hides the overlay.
    if (on && overlay->activeSelf() != *on) overlay->setActive(*on);
}
