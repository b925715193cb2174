/*
 * Multiplies the received torque by the current ratio, reverses its sign in reverse gear and
 * shares it among the listeners. In the automatic modes the physics step first compares engine
 * speed and road speed with per-gear targets and may start a shift. A shift is a timed routine:
 * shiftingNow stays set while it waits, which holds the box in neutral and blocks other shift
 * requests, and the new gear lands at the end. Override mode skips the selection logic and uses
 * the gear state set from outside.
 */
#include "game/vehicle/vehicle/Qelv_Gearbox.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"

bool Qelv_Gearbox::RegisterSlot(Qelv_CarController& root) {
    root.SetGearbox(this);
    return true;
}

float Qelv_Gearbox::CurrentGearRatio() const {
    if (gearRatios.empty()) return 0;
    // The clamp keeps the index valid even if gearRatios was shortened after the gear was chosen.
    return gearRatios[static_cast<std::size_t>(vl::math::clamp(currentGear, 0, GearCount() - 1))];
}

float Qelv_Gearbox::LastGearRatio() const {
    return gearRatios.empty() ? 0.0f : gearRatios.back();
}

void Qelv_Gearbox::VehicleFrame() {
    // The shift routine sets this to 1, and it runs down here in frame time while the physics step
    // reads it.
    if (lastTimeShifted > 0) lastTimeShifted -= world().clock().deltaTime();
    lastTimeShifted = vl::math::clamp(lastTimeShifted, 0.0f, 10.0f);
}

void Qelv_Gearbox::VehiclePhysicsStep() {
    if (!overrideGear) {
        if (transmissionType == TransmissionType::Automatic) {
            AutomaticStep();
        } else if (transmissionType == TransmissionType::Automatic_DNRP) {
            switch (automaticGearSelector) {
            case SemiAutomaticDNRPGear::D:
                currentGearState.gearState = GearState::InForwardGear;
                break;
            case SemiAutomaticDNRPGear::N:
                currentGearState.gearState = GearState::Neutral;
                break;
            case SemiAutomaticDNRPGear::R:
                currentGearState.gearState = GearState::InReverseGear;
                break;
            case SemiAutomaticDNRPGear::P:
                currentGearState.gearState = GearState::Park;
                break;
            }
            AutomaticStep();
        }
        // The last write wins: forced reverse beats forced neutral, and a shift in progress beats
        // both, so no torque passes until the gear lands.
        if (forceToNGear) currentGearState.gearState = GearState::Neutral;
        if (forceToRGear) currentGearState.gearState = GearState::InReverseGear;
        if (shiftingNow) currentGearState.gearState = GearState::Neutral;
        const auto s = currentGearState.gearState;
        gearInput = (s == GearState::Park || s == GearState::Neutral) ? 0.0f : 1.0f;
    }

    producedTorqueAsNM = receivedTorqueAsNM * CurrentGearRatio() * gearInput;
    // Reverse has no ratio of its own. The shift routine stores index 0 for it, so it uses the
    // first ratio with the sign flipped.
    if (InReverse()) producedTorqueAsNM = -producedTorqueAsNM;
    // The torque is shared equally between the differentials wired to the box.
    const int listeners = outputEvent.ListenerCount();
    // With nobody listening the division would be by zero, so the torque is stored but not sent.
    if (listeners > 0) {
        output.NM = producedTorqueAsNM / static_cast<float>(listeners);
        outputEvent.Invoke(output);
    }
}

std::vector<float> Qelv_Gearbox::FindTargetSpeed() {
    UpdateTargetSpeeds();
    return targetSpeeds;
}

int Qelv_Gearbox::FindEligibleGear() {
    UpdateTargetSpeeds();
    return EligibleGear();
}

// Targets rise in equal parts of the maximum speed. Six gears, a maximum of 240 and a threshold of
// 0.8 give 32, 64, 96 and so on up to 192. An empty box leaves the list empty.
void Qelv_Gearbox::UpdateTargetSpeeds() {
    const int n = GearCount();
    targetSpeeds.resize(static_cast<std::size_t>(n)); // in place: the automatic box runs this every step
    auto* root = CarController();
    const float maximumSpeed = root ? root->maximumSpeed : 0.0f;
    for (int i = 0; i < n; ++i)
        targetSpeeds[static_cast<std::size_t>(i)] =
            maximumSpeed / static_cast<float>(n) * (i + 1) * shiftThreshold;
}

// Reads targetSpeeds as they stand, so UpdateTargetSpeeds must run first. With targets of 32, 64
// and 96, a speed of 70 gives index 2.
int Qelv_Gearbox::EligibleGear() {
    auto* root = CarController();
    const float speed = root ? root->speed : 0.0f;
    for (std::size_t i = 0; i < targetSpeeds.size(); ++i)
        if (targetSpeeds[i] > speed) return static_cast<int>(i);
    // Faster than every target: the highest gear, not first.
    return std::max(GearCount() - 1, 0);
}

void Qelv_Gearbox::AutomaticStep() {
    if (overrideGear) return;
    auto* root = CarController();
    if (!root) return;
    const int n = GearCount();
    // Without gears there is no target to index below.
    if (n == 0) return;
    const float rpm = root->engineRPM;
    UpdateTargetSpeeds();
    const auto& speeds = targetSpeeds;
    const bool reversing = InReverse();
    // Both the wheel-derived speed and the car's own speed must reach the target, so spinning
    // wheels alone do not cause an upshift.
    const bool upWanted = currentGear < n && currentGear >= 0 && !reversing && rpm >= shiftUpRPM &&
                          root->wheelRPM2Speed >= speeds[static_cast<std::size_t>(currentGear)] &&
                          root->speed >= speeds[static_cast<std::size_t>(currentGear)];
    const int eligible = EligibleGear();
    const bool downWanted = currentGear >= 1 && !reversing && rpm <= shiftDownRPM && eligible != currentGear;
    if (!dontShiftTimer) lastTimeShifted = 0;
    // After a shift the timer starts at 1, which holds back the next automatic shift for about a
    // second. Clearing dontShiftTimer removes that wait.
    if (shiftingNow || lastTimeShifted > 0.02f) return;
    if (downWanted) {
        // Goes straight to the eligible gear instead of stepping through those between.
        ShiftToGear(eligible);
    } else if (upWanted) {
        ShiftUp();
    }
}

void Qelv_Gearbox::ShiftUp() {
    if (shiftingNow) return;
    if (transmissionType == TransmissionType::Automatic_DNRP &&
        automaticGearSelector != SemiAutomaticDNRPGear::D)
        return;
    // From reverse, the first step up is the lowest forward gear.
    if (InReverse()) {
        StartShift(0);
    } else if (currentGear + 1 < GearCount()) {
        StartShift(currentGear + 1);
    }
}

void Qelv_Gearbox::ShiftDown() {
    if (shiftingNow) return;
    if (transmissionType == TransmissionType::Automatic_DNRP &&
        automaticGearSelector != SemiAutomaticDNRPGear::D)
        return;
    // Below the lowest gear comes reverse, which has its own speed and selector checks.
    if (currentGear - 1 >= 0)
        StartShift(currentGear - 1);
    else
        ShiftReverse();
}

void Qelv_Gearbox::ShiftReverse() {
    if (shiftingNow) return;
    if (transmissionType == TransmissionType::Automatic_DNRP &&
        automaticGearSelector != SemiAutomaticDNRPGear::R)
        return;
    auto* root = CarController();
    // Reverse is refused while moving forward faster than 20; a missing root skips the check.
    if (root && root->speed > 20) return;
    StartShift(-1);
}

void Qelv_Gearbox::ShiftToGear(int gear) {
    if (shiftingNow) return;
    StartShift(gear);
}

// A toggle that acts at once, without the shift delay. Leaving neutral selects forward, even if
// the box was in reverse before.
void Qelv_Gearbox::ShiftToN() {
    if (shiftingNow) return;
    currentGearState.gearState =
        currentGearState.gearState == GearState::Neutral ? GearState::InForwardGear : GearState::Neutral;
}

void Qelv_Gearbox::StartShift(int gear) {
    // Set before the routine starts, so a second request is turned away from this moment on.
    shiftingNow = true;
    startRoutine(ShiftRoutine(gear));
}

vl::Routine Qelv_Gearbox::ShiftRoutine(int gear) {
    co_await vl::WaitSeconds{shiftingTime};
    lastTimeShifted = 1;
    // -1 is the request for reverse. It survives only in the gear state, because the clamp below
    // turns the index into 0.
    currentGearState.gearState = gear == -1 ? GearState::InReverseGear : GearState::InForwardGear;
    currentGear = vl::math::clamp(gear, 0, std::max(GearCount() - 1, 0));
    shiftingNow = false;
}

void Qelv_Gearbox::OverrideGear(int targetGear, GearState gearState) {
    const int state = static_cast<int>(gearState);
    // The integer overload casts without checking, so this range test covers both ways in.
    if (state < 0 || state > 3) {
        world().log().warning("Qelv_Gearbox: dropped a gear override with unknown state " +
                              std::to_string(state) + " on " + name());
        return;
    }
    currentGear = vl::math::clamp(targetGear, 0, std::max(GearCount() - 1, 0));
    currentGearState.gearState = gearState;
}

void Qelv_Gearbox::OverrideGear(int targetGear, int gearState) {
    OverrideGear(targetGear, static_cast<GearState>(gearState));
}

std::vector<float> Qelv_Gearbox::GearRPMs() {
    std::vector<float> rpms(gearRatios.size(), 0.0f);
    auto* root = CarController();
    auto* engine = root ? root->Engine() : nullptr;
    // Divides the engine's maximum by each ratio: 7000 at 2.5 gives 2800. A zero ratio, or no
    // engine, gives 0.
    if (engine)
        for (std::size_t i = 0; i < gearRatios.size(); ++i)
            rpms[i] = gearRatios[i] != 0 ? engine->maxEngineRPM / gearRatios[i] : 0.0f;
    gearRPMs = rpms;
    return rpms;
}

void Qelv_Gearbox::InitGears(int totalGears) {
    switch (totalGears) {
    case 1:
        gearRatios = {1.0f};
        break;
    case 2:
        gearRatios = {2.0f, 1.0f};
        break;
    case 3:
        gearRatios = {2.0f, 1.5f, 1.0f};
        break;
    case 4:
        gearRatios = {2.86f, 1.62f, 1.0f, 0.72f};
        break;
    case 5:
        gearRatios = {4.23f, 2.52f, 1.66f, 1.22f, 1.0f};
        break;
    case 6:
        gearRatios = {4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f};
        break;
    case 7:
        gearRatios = {4.5f, 2.5f, 1.66f, 1.23f, 1.0f, 0.9f, 0.8f};
        break;
    case 8:
        gearRatios = {4.6f, 2.5f, 1.86f, 1.43f, 1.23f, 1.05f, 0.9f, 0.72f};
        break;
    default:
        // Other counts get zero ratios, which pass no torque until someone fills them in. Zero or
        // a negative count empties the box.
        gearRatios.assign(static_cast<std::size_t>(std::max(totalGears, 0)), 0.0f);
        break;
    }
    // The new set may be shorter than the old one, so the current gear is pulled back into range.
    currentGear = vl::math::clamp(currentGear, 0, std::max(GearCount() - 1, 0));
}

void Qelv_Gearbox::Reload() {
    stopAllRoutines(); // a shift still under way would otherwise land after the reload
    shiftingNow = false;
    currentGearState.gearState = defaultGearState;
    lastTimeShifted = 0;
    currentGear = 0;
    gearInput = 0;
    receivedTorqueAsNM = 0;
    producedTorqueAsNM = 0;
}
