/*
 * Holds the vehicle's shared state and drives its parts. The _P inputs flow from the input part
 * through the root to the axles, while the _V inputs and the readouts are gathered back from the
 * parts afterwards. Values therefore belong to their parts: writing a readout here lasts only
 * until the next refresh if its part exists. Both the frame and the physics step walk the same
 * sorted part list, filtered anew each time. Behaviour presets are applied separately, through a
 * routine that waits for a physics step.
 */
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/physics/RigidBody.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/vehicle/ai/Qelv_AI.h"
#include "game/vehicle/audio/Qelv_Audio.h"
#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/damage/Qelv_Particles.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/inputs/Qelv_Input.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/netplay/Qelv_NetworkView.h"
#include "game/vehicle/others/Qelv_Nos.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_Clutch.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <algorithm>
#include <cmath>

using vl::math::clamp;

// One grounded axle is enough. The axles update that flag in their frame step, so between frames
// this answers with the last frame's state.
bool Qelv_CarController::IsGrounded() {
    auto* holder = AxleManager();
    if (!holder) return false;
    for (auto* axle : holder->Axles())
        if (axle && axle->isGrounded) return true;
    return false;
}

// Sets the engine part's flag; the root's own engineRunning follows at the next readout.
void Qelv_CarController::StartEngine() {
    if (auto* e = Engine()) e->engineRunning = true;
}
void Qelv_CarController::KillEngine() {
    if (auto* e = Engine()) e->engineRunning = false;
}
void Qelv_CarController::SetEngine(bool state) {
    if (auto* e = Engine()) e->engineRunning = state;
}

void Qelv_CarController::OnWheelDeflated() {
    if (auto* a = Audio()) a->DeflateWheel();
}
void Qelv_CarController::OnWheelInflated() {
    if (auto* a = Audio()) a->InflateWheel();
}

// Resets the root's mirrors only, not the parts, so the next refresh fills them again from
// whatever parts exist. Ratios go to 1 rather than 0, which lets a car without a gearbox or
// differential pass wheel speed through unscaled.
void Qelv_CarController::ResetVehicle() {
    engineRPM = 0;
    currentGear = 0;
    currentGearRatio = lastGearRatio = differentialRatio = 1;
    speed = wheelRPM2Speed = tractionWheelRPM2EngineRPM = targetWheelSpeedForCurrentGear = maximumSpeed = 0;
    producedEngineTorque = producedGearboxTorque = producedDifferentialTorque = 0;
    direction = 1;
    engineStarting = engineRunning = shiftingNow = NGearNow = reversingNow = false;
    steerAngle = 0;
    fuelInput_V = throttleInput_V = brakeInput_V = steerInput_V = handbrakeInput_V = clutchInput_V =
        gearInput_V = nosInput_V = 0;
    throttleInput_P = brakeInput_P = steerInput_P = handbrakeInput_P = clutchInput_P = nosInput_P = 0;
    lowBeamLights = highBeamLights = indicatorsLeftLights = indicatorsRightLights = indicatorsAllLights =
        false;
}

void Qelv_CarController::onCreated() {
    // Either of these scenes switches off the top speed record in TopSpeedChallenge.
    const auto& scene = world().scenes().activeName();
    if (scene == "Main Menu")
        BurasiAnamenu = true;
    else if (scene == "Tutorial")
        BurasiTutorial = true;
    Drav_GameplayManager = vl::refTo(world().find<::Drav_GameplayManager>());
    Wyl_PlayerManager = vl::refTo(get<::Wyl_PlayerManager>());
}

bool Qelv_CarController::HasAIDriver() {
    auto* holder = OtherAddonsManager();
    return holder && holder->AI();
}

void Qelv_CarController::onEnabled() {
    auto* hub = Qelv_Events::Hub();
    // Spawn and destroy events are raised only for cars without an AI driver.
    if (hub && !HasAIDriver()) hub->OnQelvSpawned.raise(this);
    // The flag keeps a car that is disabled and enabled repeatedly from subscribing twice.
    if (hub && !behaviorSubscribed_) {
        behaviorToken_ = listen(hub->OnBehaviorChanged, [this] { CheckBehavior(); });
        behaviorSubscribed_ = true;
    }
    CheckBehavior();
    ResetVehicle();
}

void Qelv_CarController::onDisabled() {
    auto* hub = Qelv_Events::Hub();
    if (hub && !HasAIDriver()) hub->OnQelvDestroyed.raise(this);
    if (hub && behaviorSubscribed_) {
        hub->OnBehaviorChanged.unsubscribe(behaviorToken_);
        behaviorSubscribed_ = false;
    }
}

void Qelv_CarController::RebuildSteps() {
    // Inactive parts are listed too, so enabling one later needs no rebuild; the step loops filter
    // out those not running.
    auto parts = entity().findAllInChildren<Qelv_Component>(true);
    // The sort must be stable, since parts of the same stage have to keep their hierarchy order.
    std::stable_sort(parts.begin(), parts.end(), [](Qelv_Component* a, Qelv_Component* b) {
        return static_cast<int>(a->VehicleStepOrder()) < static_cast<int>(b->VehicleStepOrder());
    });
    steps_.clear();
    for (auto* p : parts)
        steps_.push_back(vl::refTo(p));
    stepsDirty_ = false;
}

void Qelv_CarController::onFrame() {
    if (stepsDirty_) RebuildSteps();
    live_.clear();
    for (auto& r : steps_)
        if (auto* p = r.get(); p && p->isActiveAndEnabled() && p->CarController() == this) live_.push_back(p);
    std::size_t i = 0;
    // Relies on the Input stage sorting first. The index carries on into the second loop, so the
    // player-input mirror is filled after the input parts have run and before the axles copy it.
    for (; i < live_.size() && live_[i]->VehicleStepOrder() == Qelv_StepOrder::Input; ++i)
        live_[i]->VehicleFrame();
    PlayerInputs();
    for (; i < live_.size(); ++i)
        live_[i]->VehicleFrame();
    VehicleInputs();
    DrivetrainReadout();
}

void Qelv_CarController::onPhysicsStep() {
    if (stepsDirty_) RebuildSteps();
    RefreshReadouts();
    // live_ is scratch space shared with onFrame, refilled here so that a part disabled since then
    // isn't stepped.
    live_.clear();
    for (auto& r : steps_)
        if (auto* p = r.get(); p && p->isActiveAndEnabled() && p->CarController() == this) live_.push_back(p);
    for (auto* p : live_)
        p->VehiclePhysicsStep();
}

// VehicleInputs must run first, because the readout uses its gearInput_V and clutchInput_V.
void Qelv_CarController::RefreshReadouts() {
    VehicleInputs();
    DrivetrainReadout();
}

// Without an input part the _P values stay as they were, so other code can then set them. Only
// canControl is tested here; externalControl has no effect on the mirror.
void Qelv_CarController::PlayerInputs() {
    auto* in = Inputs();
    if (!in) return;
    if (canControl) {
        throttleInput_P = in->throttleInput;
        brakeInput_P = in->brakeInput;
        steerInput_P = in->steerInput;
        handbrakeInput_P = in->handbrakeInput;
        clutchInput_P = in->clutchInput;
        nosInput_P = in->nosInput;
    } else {
        throttleInput_P = brakeInput_P = steerInput_P = clutchInput_P = nosInput_P = 0;
        // A car without control holds its handbrake, unless the input part turns that off below.
        handbrakeInput_P = 1;
        // As designed the brake stays released here whatever applyBrakeOnDisable says.
        brakeInput_P = 0;
        if (!in->applyHandBrakeOnDisable) handbrakeInput_P = 0;
    }
}

namespace {
template <class Get> float axleAverage(const std::vector<Qelv_Axle*>& axles, Get get) {
    // No axle of the wanted kind reads as 0 input. Otherwise inputs of 1 and 0.5 on two axles give
    // 0.75.
    if (axles.empty()) return 0;
    float sum = 0;
    for (auto* a : axles)
        sum += get(*a);
    return sum / static_cast<float>(clamp(static_cast<int>(axles.size()), 1, 20));
}
} // namespace

void Qelv_CarController::VehicleInputs() {
    // Cleared first so that a missing part reads as 0 instead of its last value. The light flags
    // and steerAngle are not cleared and do keep their last value.
    fuelInput_V = throttleInput_V = brakeInput_V = steerInput_V = handbrakeInput_V = clutchInput_V =
        gearInput_V = nosInput_V = 0;
    auto* engine = Engine();
    if (engine) fuelInput_V = engine->fuelInput;
    throttleInput_V = axleAverage(PoweredAxles(), [](Qelv_Axle& a) { return a.throttleInput; });
    brakeInput_V = axleAverage(BrakedAxles(), [](Qelv_Axle& a) { return a.brakeInput; });
    steerInput_V = axleAverage(SteeredAxles(), [](Qelv_Axle& a) { return a.steerInput; });
    handbrakeInput_V = axleAverage(HandbrakedAxles(), [](Qelv_Axle& a) { return a.handbrakeInput; });
    if (auto* c = Clutch()) clutchInput_V = c->clutchInput;
    if (auto* g = Gearbox()) gearInput_V = g->gearInput;
    if (auto* holder = OtherAddonsManager())
        if (auto* nos = holder->Nos()) nosInput_V = nos->nosInUse ? 1.0f : 0.0f;
    if (auto* lights = Lights()) {
        lowBeamLights = lights->lowBeamHeadlights;
        highBeamLights = lights->highBeamHeadlights;
        indicatorsLeftLights = lights->indicatorsLeft;
        indicatorsRightLights = lights->indicatorsRight;
        indicatorsAllLights = lights->indicatorsAll;
    }
    if (auto* front = FrontAxle()) steerAngle = front->steerAngle;
}

// A missing engine, gearbox or differential leaves its fields at their previous values.
void Qelv_CarController::DrivetrainReadout() {
    if (auto* e = Engine()) {
        engineStarting = e->engineStarting;
        engineRunning = e->engineRunning;
        engineRPM = e->engineRPM;
        minEngineRPM = e->minEngineRPM;
        maxEngineRPM = e->maxEngineRPM;
    }
    if (auto* g = Gearbox()) {
        currentGear = g->currentGear;
        // A box without gears keeps the reset ratios rather than reading past its table.
        if (g->GearCount() > 0) {
            currentGearRatio = g->CurrentGearRatio();
            lastGearRatio = g->LastGearRatio();
        }
        direction = g->InReverse() ? -1 : 1;
        shiftingNow = g->shiftingNow;
        reversingNow = g->InReverse();
        NGearNow = g->currentGearState.gearState == Qelv_Gearbox::GearState::Neutral;
    }
    if (auto* d = Differential()) differentialRatio = d->finalDriveRatio;

    // Mean rpm and radius over the powered wheels that take part; a detached or disabled wheel
    // does not count towards the divisor.
    float rpmSum = 0, radiusSum = 0;
    int wheels = 0;
    for (auto* axle : PoweredAxles()) {
        for (auto* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
            if (!w) continue;
            auto* p = w->WheelCollider();
            if (!p || !p->isActiveAndEnabled()) continue;
            // Magnitudes are averaged, so the wheel rpm stays positive in reverse.
            rpmSum += std::fabs(p->rpm());
            radiusSum += p->radius();
            ++wheels;
        }
    }
    const float R = wheels > 0 ? rpmSum / static_cast<float>(wheels) : 0.0f;
    const float r = wheels > 0 ? radiusSum / static_cast<float>(wheels) : 0.0f;

    auto* body = Rigid();
    // Signed forward speed, converted from m/s: 25 becomes 90 km/h, and reversing gives a negative
    // value.
    speed = body ? transform().inverseTransformDirection(body->velocity()).z * 3.6f : 0.0f;
    // A NaN or infinite speed would otherwise spread into the forces that parts derive from it.
    if (!std::isfinite(speed)) speed = 0;

    TopSpeedChallenge();

    // Converts rpm times radius in metres into km/h, about 0.377. A wheel of radius 0.3 at 1000
    // rpm runs at about 113 km/h.
    constexpr float rpmToKmh = 2.0f * vl::math::pi * 60.0f / 1000.0f;
    // Engine rpm that the wheels would impose through the drivetrain. At 800 wheel rpm, final
    // drive 3.5, gear ratio 2, gear input 1 and clutch input 0 it is 5600; a clutch input of 1
    // makes it 0.
    tractionWheelRPM2EngineRPM =
        gearInput_V * R * differentialRatio * currentGearRatio * (1.0f - clutchInput_V);
    wheelRPM2Speed = R * r * rpmToKmh;
    // The reverse calculation: 5600 engine rpm through the same ratios is 800 wheel rpm, about 90
    // km/h at radius 0.3. A zero ratio yields 0 instead of a division by zero.
    targetWheelSpeedForCurrentGear = currentGearRatio != 0 && differentialRatio != 0
                                         ? r * rpmToKmh * (engineRPM / currentGearRatio / differentialRatio)
                                         : 0.0f;
    // Speed in last gear at maximum rpm. With 7000 rpm, last ratio 1, final drive 3.5 and radius
    // 0.3 it is 2000 wheel rpm, about 226 km/h. Without a powered wheel the radius is 0, and so is
    // the result.
    maximumSpeed =
        lastGearRatio != 0 && differentialRatio != 0
            ? r * 2.0f * vl::math::pi * (maxEngineRPM / lastGearRatio / differentialRatio * 60.0f / 1000.0f)
            : 0.0f;
    if (!std::isfinite(tractionWheelRPM2EngineRPM)) tractionWheelRPM2EngineRPM = 0;

    if (auto* e = Engine()) producedEngineTorque = e->producedTorqueAsNM;
    if (auto* g = Gearbox()) producedGearboxTorque = g->producedTorqueAsNM;
    if (auto* d = Differential()) producedDifferentialTorque = d->producedTorqueAsNM;
}

Qelv_NetworkView* Qelv_CarController::NetworkView() {
    if (auto* view = networkView_.get()) return view;
    const unsigned version = entity().structureVersion();
    // The empty optional means no search has failed yet, so even version 0 gets a first search.
    if (networkViewMissedAt_ == version) return nullptr;
    auto* found = get<Qelv_NetworkView>();
    if (found) {
        networkView_ = vl::refTo(found);
        networkViewMissedAt_.reset();
    } else {
        networkViewMissedAt_ = version;
    }
    return found;
}

// Runs with every readout, in frames and physics steps alike, and raises the stored record only
// for a car whose network view is ours.
void Qelv_CarController::TopSpeedChallenge() {
    if (BurasiAnamenu || BurasiTutorial) return;
    auto* view = NetworkView();
    if (!view || !view->IsMine) return;
    auto* race = Drav_GameplayManager.get();
    if (!race) {
        // Logged once per controller, as this point is reached many times a second.
        if (!reportedNoGameManager_) world().log().message("game manager bulamadim");
        reportedNoGameManager_ = true;
        return;
    }
    auto* players = Wyl_PlayerManager.get();
    auto* challenges = race->yarismaManager.get();
    if (!players || !challenges) return;
    using S = YarismaManager::YarismaDurumu;
    // Bots follow yarismaDurumuGENEL, all other players yarismaDurumu.
    const bool running = players->BuBotMu ? challenges->yarismaDurumuGENEL == S::TopSpeed
                                          : challenges->yarismaDurumu == S::TopSpeed;
    // Speed is signed, so reversing can't raise a record that is zero or more.
    if (running && speed > players->degiskenveriler.topSpeed) players->degiskenveriler.topSpeed = speed;
}

void Qelv_CarController::onContactBegin(const vl::Contact& contact) {
    if (auto* hub = Qelv_Events::Hub()) hub->OnQelvCollision.raise(this, contact);
    if (auto* d = Damage()) d->OnCollision(contact);
    if (auto* p = Particles()) p->OnCollision(contact);
    if (auto* a = Audio()) a->OnCollision(contact);
}

// The hub event repeats for as long as contact lasts, so its listeners can't take each one as a
// new hit. Damage and audio are left out here and react only to the first touch.
void Qelv_CarController::onContactStay(const vl::Contact& contact) {
    if (auto* hub = Qelv_Events::Hub()) hub->OnQelvCollision.raise(this, contact);
    if (auto* p = Particles()) p->OnCollisionStay(contact);
}

void Qelv_CarController::onContactEnd(const vl::Contact& contact) {
    if (auto* p = Particles()) p->OnCollisionExit(contact);
}

void Qelv_CarController::CheckBehavior() {
    // These conditions guard the settings-driven path only; the overload taking a preset applies
    // it regardless of ineffectiveBehavior and overrideBehavior.
    if (ineffectiveBehavior) return;
    auto* settings = QelvSettings();
    if (!settings || !settings->overrideBehavior || !settings->SelectedBehaviorType()) return;
    // Passing no preset makes the routine look up the selection when it resumes, so a change made
    // in between is honoured.
    startRoutine(ApplyBehaviorNextStep(std::nullopt));
}

void Qelv_CarController::CheckBehavior(const Qelv_Settings::BehaviorType& behaviorType) {
    startRoutine(ApplyBehaviorNextStep(behaviorType));
}

// The preset is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the wait.
vl::Routine Qelv_CarController::ApplyBehaviorNextStep(std::optional<Qelv_Settings::BehaviorType> preset) {
    co_await vl::NextPhysicsStep{};
    if (preset) {
        ApplyBehavior(*preset);
    } else {
        // The selected preset as it is now; none selected by then means nothing to apply.
        auto* settings = QelvSettings();
        if (auto* selected = settings ? settings->SelectedBehaviorType() : nullptr) ApplyBehavior(*selected);
    }
}

// Flags, curves and types are overwritten, while tuned strengths are only clamped into the
// preset's range, so a car's own value survives if it fits. With limits 0.3 to 0.8, 0.5 stays and
// 0.2 becomes 0.3. The earlier value isn't stored, so a later, wider preset won't bring 0.2 back.
void Qelv_CarController::ApplyBehavior(const Qelv_Settings::BehaviorType& p) {
    if (auto* body = Rigid()) body->setAngularDrag(p.angularDrag);
    if (auto* s = Stability()) {
        s->ABS = p.ABS;
        s->ESP = p.ESP;
        s->TCS = p.TCS;
        s->steeringHelper = p.steeringHelper;
        s->tractionHelper = p.tractionHelper;
        s->angularDragHelper = p.angularDragHelper;
        s->steerHelperStrength =
            clamp(s->steerHelperStrength, p.steeringHelperStrengthMinimum, p.steeringHelperStrengthMaximum);
        s->tractionHelperStrength = clamp(s->tractionHelperStrength, p.tractionHelperStrengthMinimum,
                                          p.tractionHelperStrengthMaximum);
        s->angularDragHelperStrength =
            clamp(s->angularDragHelperStrength, p.angularDragHelperMinimum, p.angularDragHelperMaximum);
    }
    if (auto* in = Inputs()) {
        in->steeringCurve = p.steeringCurve;
        in->steeringLimiter = p.limitSteering;
        in->counterSteering = p.counterSteering;
        in->counterSteerFactor =
            clamp(in->counterSteerFactor, p.counterSteeringMinimum, p.counterSteeringMaximum);
        in->ResetInputs();
    }
    // A vehicle with fewer than two axles keeps its own axle and wheel settings.
    if (auto* holder = AxleManager(); holder && holder->Axles().size() > 1) {
        for (auto* axle : holder->Axles()) {
            // The preset sets a floor here: a stiffer bar is kept.
            axle->antirollForce = std::max(axle->antirollForce, p.antiRollMinimum);
            axle->steerSpeed = clamp(axle->steerSpeed, p.steeringSpeedMinimum, p.steeringSpeedMaximum);
            for (auto* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
                if (!w) continue;
                w->driftMode = p.driftMode;
                // Front or rear is decided by position in the root's frame, not by the axle's
                // role; a wheel at exactly z = 0 gets the rear curves.
                if (w->LocalPositionInRoot().z > 0) {
                    w->SetFrictionCurvesForward(p.forwardExtremumSlip_F, p.forwardExtremumValue_F,
                                                p.forwardAsymptoteSlip_F, p.forwardAsymptoteValue_F);
                    w->SetFrictionCurvesSideways(p.sidewaysExtremumSlip_F, p.sidewaysExtremumValue_F,
                                                 p.sidewaysAsymptoteSlip_F, p.sidewaysAsymptoteValue_F);
                } else {
                    w->SetFrictionCurvesForward(p.forwardExtremumSlip_R, p.forwardExtremumValue_R,
                                                p.forwardAsymptoteSlip_R, p.forwardAsymptoteValue_R);
                    w->SetFrictionCurvesSideways(p.sidewaysExtremumSlip_R, p.sidewaysExtremumValue_R,
                                                 p.sidewaysAsymptoteSlip_R, p.sidewaysAsymptoteValue_R);
                }
            }
        }
    }
    if (auto* g = Gearbox()) {
        g->shiftThreshold = p.gearShiftingThreshold;
        // The shift delay is clamped like the strengths above, whereas the threshold is replaced
        // outright.
        g->shiftingTime = clamp(g->shiftingTime, p.gearShiftingDelayMinimum, p.gearShiftingDelayMaximum);
    }
    if (auto* d = Differential()) d->differentialType = p.differentialType;
}
