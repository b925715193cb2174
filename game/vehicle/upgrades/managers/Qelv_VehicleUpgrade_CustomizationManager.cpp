/*
 * Applies tuning values to the car and keeps a record of them. Each setter follows the same path:
 * change the car's parts, write the value into customizationData, then call RefreshAndSave.
 * Initialize starts a routine that captures the car's untouched values, switches customizationData
 * to the loadout's record and sends that record through the setters. Restore sends the captured
 * defaults through the same setters. The defaults must therefore be captured before any setter has
 * changed the car.
 */
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_CustomizationManager.h"

#include "engine/physics/Wheel.h"
#include "engine/render/Particles.h"
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/damage/Qelv_Particles.h"
#include "game/vehicle/lights/Qelv_Light.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace {
// Two links can be missing: the reference may be empty, or the collider may have no physics wheel.
// Both give null, which callers test.
vl::Wheel* physicsOf(const vl::Ref<Qelv_WheelCollider>& w) {
    auto* wc = w.get();
    return wc ? wc->WheelCollider() : nullptr;
}
bool IsHeadlight(const Qelv_Light& light) {
    return light.lightType == Qelv_Light::LightType::Headlight_LowBeam ||
           light.lightType == Qelv_Light::LightType::Headlight_HighBeam;
}
} // namespace

// A null result makes the axle setters return before they touch the record or save.
Qelv_Axle* Qelv_VehicleUpgrade_CustomizationManager::Axle(bool front) {
    auto* root = CarController();
    return root ? (front ? root->FrontAxle() : root->RearAxle()) : nullptr;
}

// One wheel can stand for its axle because the setters give both wheels the same value. The spring
// target is stored inverted, as SetTarget expects it: a wheel position of 0.4 is recorded as 0.6,
// and SetTarget turns 0.6 back into 0.4.
void Qelv_VehicleUpgrade_CustomizationManager::CaptureInto(Qelv_CustomizationData& r) {
    for (bool front : {true, false}) {
        auto* axle = Axle(front);
        auto* wc = axle ? axle->leftWheelCollider.get() : nullptr;
        auto* wheel = wc ? wc->WheelCollider() : nullptr;
        // A missing wheel leaves this axle's fields in r as they were; the other axle is still
        // read.
        if (!wheel) continue;
        (front ? r.cambersFront : r.cambersRear) = wc->camber;
        (front ? r.suspensionTargetFront : r.suspensionTargetRear) =
            1 - wheel->suspensionSpring().targetPosition;
        (front ? r.suspensionDistanceFront : r.suspensionDistanceRear) = wheel->suspensionDistance();
        (front ? r.suspensionSpringForceFront : r.suspensionSpringForceRear) =
            wheel->suspensionSpring().spring;
        (front ? r.suspensionDamperFront : r.suspensionDamperRear) = wheel->suspensionSpring().damper;
    }
    auto* root = CarController();
    if (auto* lights = root ? root->Lights() : nullptr) {
        for (auto& l : lights->lights)
            if (auto* light = l.get(); light && IsHeadlight(*light)) {
                r.headlightColor = light->GetLightColor();
                break;
            }
    }
    // There is no break here, so with several entries the last one whose first particle system
    // exists decides the colour.
    if (auto* particles = root ? root->Particles() : nullptr)
        for (auto& entry : particles->wheelParticles)
            if (!entry.allWheelParticles.empty())
                if (auto* system = entry.allWheelParticles.front().get())
                    r.wheelSmokeColor = system->startColor;
    // Set even if an axle, the lights or the particles were missing. Initialize and Restore test
    // this flag, so a record is captured into once and then kept.
    r.initialized = true;
}

void Qelv_VehicleUpgrade_CustomizationManager::Initialize() {
    startRoutine(InitializeRoutine());
}

vl::Routine Qelv_VehicleUpgrade_CustomizationManager::InitializeRoutine() {
    // Everything below runs after Initialize has returned, so a caller can't count on the captured
    // values straight after calling it.
    co_await vl::EndOfFrame{};
    if (!customizationData) customizationData = std::make_shared<Qelv_CustomizationData>();
    if (!customizationDataDefault) customizationDataDefault = std::make_shared<Qelv_CustomizationData>();
    // Must come before ApplyAll, which overwrites the very values that Restore needs.
    if (!customizationDataDefault->initialized) CaptureInto(*customizationDataDefault);
    auto* loadout = Loadout();
    // Without a loadout the car keeps its present values and customizationData stays this
    // component's own record.
    if (!loadout) co_return;
    if (!loadout->customizationData) loadout->customizationData = std::make_shared<Qelv_CustomizationData>();
    // Both pointers now share one record, so whatever a setter stores is in the loadout at once.
    customizationData = loadout->customizationData;
    // A new loadout record takes the car's values first; otherwise ApplyAll would push its
    // unfilled fields onto the car.
    if (!customizationData->initialized) CaptureInto(*customizationData);
    // A copy, because the setters write into customizationData while ApplyAll is still reading its
    // argument.
    const Qelv_CustomizationData values = *customizationData;
    ApplyAll(values);
}

void Qelv_VehicleUpgrade_CustomizationManager::ApplyAll(const Qelv_CustomizationData& d) {
    auto* root = CarController();
    // Each setter below asks for a save of its own. The batch has to exist before the first of
    // them and lasts until this method returns, which joins those requests into one.
    Qelv_Customizer::SaveBatch batch(root ? root->Customizer() : nullptr);
    SetHeadlightsColor(d.headlightColor);
    SetSmokeColor(d.wheelSmokeColor);
    SetFrontCambers(d.cambersFront);
    SetRearCambers(d.cambersRear);
    SetFrontSuspensionsTargetPos(d.suspensionTargetFront);
    SetRearSuspensionsTargetPos(d.suspensionTargetRear);
    SetFrontSuspensionsDistances(d.suspensionDistanceFront);
    SetRearSuspensionsDistances(d.suspensionDistanceRear);
    SetFrontSuspensionsSpringForce(d.suspensionSpringForceFront);
    SetRearSuspensionsSpringForce(d.suspensionSpringForceRear);
    SetFrontSuspensionsSpringDamper(d.suspensionDamperFront);
    SetRearSuspensionsSpringDamper(d.suspensionDamperRear);
}

// The record and the save don't depend on the car having lights, unlike the axle setters, which
// stop when their axle is missing.
void Qelv_VehicleUpgrade_CustomizationManager::SetHeadlightsColor(vl::Color c) {
    auto* root = CarController();
    if (auto* lights = root ? root->Lights() : nullptr)
        for (auto& l : lights->lights)
            if (auto* light = l.get(); light && IsHeadlight(*light)) light->SetLightColor(c);
    customizationData->headlightColor = c;
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_CustomizationManager::SetSmokeColor(vl::Color c) {
    auto* root = CarController();
    bool coloured = false;
    if (auto* particles = root ? root->Particles() : nullptr)
        for (auto& entry : particles->wheelParticles)
            for (auto& p : entry.allWheelParticles)
                if (auto* system = p.get()) {
                    // The alpha is fixed at 0.35, whatever the caller's colour holds.
                    system->startColor = {c.r, c.g, c.b, 0.35f};
                    coloured = true;
                }
    // Records what the particles really hold. Opaque red (1, 0, 0, 1) is stored as (1, 0, 0, 0.35)
    // if at least one system was coloured, and unchanged if none was.
    customizationData->wheelSmokeColor = coloured ? vl::Color{c.r, c.g, c.b, 0.35f} : c;
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_CustomizationManager::SetCambers(bool front, float v) {
    auto* axle = Axle(front);
    if (!axle) return;
    // A missing wheel is skipped, and the value is still recorded for the axle.
    for (auto* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()})
        if (w) w->camber = v;
    (front ? customizationData->cambersFront : customizationData->cambersRear) = v;
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_CustomizationManager::SetTarget(bool front, float v) {
    auto* axle = Axle(front);
    if (!axle) return;
    // NaN has to be replaced before the clamp: its comparisons are all false, so std::clamp would
    // hand it back unchanged.
    const float t = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    for (auto* wheel : {physicsOf(axle->leftWheelCollider), physicsOf(axle->rightWheelCollider)})
        if (wheel) {
            // The spring is read, changed and written back whole, which keeps the wheel's spring
            // force and damper.
            vl::SuspensionSpring s = wheel->suspensionSpring();
            // The tuning value runs opposite to the wheel's: 0.3 sets a target position of 0.7.
            // The record keeps the clamped 0.3.
            s.targetPosition = 1 - t;
            wheel->setSuspensionSpring(s);
        }
    (front ? customizationData->suspensionTargetFront : customizationData->suspensionTargetRear) = t;
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_CustomizationManager::SetDistance(bool front, float v) {
    auto* axle = Axle(front);
    if (!axle) return;
    // A travel of 0.01 or less, or NaN, becomes 0.05, while 0.02 is kept. The record gets the
    // corrected number, so a later load applies the same travel.
    const float d = v > 0.01f ? v : 0.05f;
    for (auto* wheel : {physicsOf(axle->leftWheelCollider), physicsOf(axle->rightWheelCollider)})
        if (wheel) wheel->setSuspensionDistance(d);
    (front ? customizationData->suspensionDistanceFront : customizationData->suspensionDistanceRear) = d;
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_CustomizationManager::SetSpring(bool front, float v, bool damper) {
    auto* axle = Axle(front);
    if (!axle) return;
    auto* left = physicsOf(axle->leftWheelCollider);
    auto* right = physicsOf(axle->rightWheelCollider);
    // Needs both wheels, unlike the other axle setters. The right wheel receives a copy of the
    // left one's whole spring, target position included. With one wheel missing neither changes,
    // but the value is still recorded and saved.
    if (left && right) {
        vl::SuspensionSpring s = left->suspensionSpring();
        (damper ? s.damper : s.spring) = v;
        left->setSuspensionSpring(s);
        right->setSuspensionSpring(s);
    }
    if (damper)
        (front ? customizationData->suspensionDamperFront : customizationData->suspensionDamperRear) = v;
    else
        (front ? customizationData->suspensionSpringForceFront
               : customizationData->suspensionSpringForceRear) = v;
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_CustomizationManager::SetFrontCambers(float v) {
    SetCambers(true, v);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetRearCambers(float v) {
    SetCambers(false, v);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetFrontSuspensionsTargetPos(float v) {
    SetTarget(true, v);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetRearSuspensionsTargetPos(float v) {
    SetTarget(false, v);
}
// Each of the two calls saves, as no batch is open here.
void Qelv_VehicleUpgrade_CustomizationManager::SetAllSuspensionsTargetPos(float v) {
    SetTarget(true, v);
    SetTarget(false, v);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetFrontSuspensionsDistances(float v) {
    SetDistance(true, v);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetRearSuspensionsDistances(float v) {
    SetDistance(false, v);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetFrontSuspensionsSpringForce(float v) {
    SetSpring(true, v, false);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetRearSuspensionsSpringForce(float v) {
    SetSpring(false, v, false);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetFrontSuspensionsSpringDamper(float v) {
    SetSpring(true, v, true);
}
void Qelv_VehicleUpgrade_CustomizationManager::SetRearSuspensionsSpringDamper(float v) {
    SetSpring(false, v, true);
}

void Qelv_VehicleUpgrade_CustomizationManager::Restore() {
    if (!customizationDataDefault) customizationDataDefault = std::make_shared<Qelv_CustomizationData>();
    // Covers a Restore that comes before the routine has captured anything; the car's present
    // values then become the defaults.
    if (!customizationDataDefault->initialized) CaptureInto(*customizationDataDefault);
    const Qelv_CustomizationData defaults = *customizationDataDefault;
    // The setters also write the defaults into customizationData. After InitializeRoutine that is
    // the loadout's record, so the restored tuning replaces the saved one.
    ApplyAll(defaults);
    if (auto* loadout = Loadout()) {
        if (!loadout->customizationData)
            loadout->customizationData = std::make_shared<Qelv_CustomizationData>();
        // Joins the loadout's record again, so later setter calls write where the loadout reads. A
        // record never filled takes the car's values, which are the defaults just applied.
        customizationData = loadout->customizationData;
        if (!customizationData->initialized) CaptureInto(*customizationData);
    }
}

void Qelv_VehicleUpgrade_CustomizationManager::Repair() {
    auto* root = CarController();
    // Only raises a flag; no repair is done in this call.
    if (auto* damage = root ? root->Damage() : nullptr) damage->repairNow = true;
}
