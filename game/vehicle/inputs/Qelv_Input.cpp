/*
 * Turns an input record into the car's pedal and steering values, and turns the player's key
 * events into actions on the car's parts. Each frame VehicleFrame picks the record (the manager's
 * shared one for a player, otherwise whatever was handed in), cleans and clamps it, and lets Shape
 * apply driving aids in a fixed order: automatic reverse, pedal swap, counter-steering, limiter,
 * curve. The events take a separate path: they are subscribed while the component is enabled, and
 * their handlers act directly on lights, engine, gearbox and the rest.
 */
#include "game/vehicle/inputs/Qelv_Input.h"

#include "engine/math/Scalar.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/others/Qelv_Recorder.h"
#include "game/vehicle/others/Qelv_TrailerAttacher.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <cmath>

using vl::math::clamp;
using vl::math::clamp01;

namespace {
// A non-finite value from outside (a bot, a received record) counts as no input.
float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
std::string boolText(bool v) {
    return v ? "True" : "False";
}
const char* transmissionName(Qelv_Gearbox::TransmissionType t) {
    switch (t) {
    case Qelv_Gearbox::TransmissionType::Manual:
        return "Manual";
    case Qelv_Gearbox::TransmissionType::Automatic:
        return "Automatic";
    case Qelv_Gearbox::TransmissionType::Automatic_DNRP:
        return "Automatic_DNRP";
    }
    return "";
}
const char* selectorName(Qelv_Gearbox::SemiAutomaticDNRPGear g) {
    static constexpr const char* names[] = {"D", "N", "R", "P"};
    const int i = static_cast<int>(g);
    // The range check makes an enum value cast from a bad number give an empty name instead of a
    // read past the array.
    return i >= 0 && i < 4 ? names[i] : "";
}
} // namespace

bool Qelv_Input::RegisterSlot(Qelv_CarController& root) {
    root.SetInputs(this);
    return true;
}

Qelv_InputManager* Qelv_Input::QelvInputManager() {
    if (auto* m = _QelvInputManager.get()) return m;
    auto* m = Qelv_InputManager::Instance();
    _QelvInputManager = vl::refTo(m);
    return m;
}

// Replaces the record instead of zeroing it in place, because the current one may be the manager's
// and clearing that would change the input for its other users.
void Qelv_Input::ResetInputs() {
    // A record handed over by a bot or a test stays; the player's path picks the shared record
    // again on the next frame.
    if (!overridePlayerInputs) inputs = std::make_shared<Qelv_Inputs>();
    throttleInput = steerInput = brakeInput = handbrakeInput = clutchInput = nosInput = 0;
    steerInputCounter = 0;
}

void Qelv_Input::onEnabled() {
    Qelv_Component::onEnabled();
    if (auto* root = CarController()) {
        // Takes the current flags as the starting point, so the first frame after enabling does
        // not see a change that never happened and throw away a record already handed in.
        oldCanControl = root->canControl;
        oldExternalControl = root->externalControl;
    }
    AttachEvents();
}

void Qelv_Input::onDisabled() {
    Qelv_Component::onDisabled();
    DetachEvents();
}

void Qelv_Input::VehicleFrame() {
    auto* root = CarController();
    if (!root) return;
    // When control changes hands, an empty record replaces the old one, so the last pedal
    // positions of the former driver do not stay pressed. A player gets the manager's record just
    // below, in the same frame.
    if (root->canControl != oldCanControl || root->externalControl != oldExternalControl)
        inputs = std::make_shared<Qelv_Inputs>();
    oldCanControl = root->canControl;
    oldExternalControl = root->externalControl;
    if (!overridePlayerInputs && root->canControl && !root->externalControl)
        if (auto* manager = QelvInputManager()) inputs = manager->inputs;
    if (!inputs) return;
    // The finite check comes before the clamp because comparisons with NaN are false and a clamp
    // could let it through. An infinite value becomes 0, not full throttle.
    throttleInput = clamp01(finite(inputs->throttleInput));
    steerInput = clamp(finite(inputs->steerInput), -1.0f, 1.0f);
    brakeInput = clamp01(finite(inputs->brakeInput));
    handbrakeInput = clamp01(finite(inputs->handbrakeInput));
    clutchInput = clamp01(finite(inputs->clutchInput));
    nosInput = clamp01(finite(inputs->nosInput));
    if (!overrideExternalInputs) Shape(*root);
}

void Qelv_Input::Shape(Qelv_CarController& root) {
    const float speed = root.speed;
    auto* gearbox = root.Gearbox();
    const bool automatic = gearbox && gearbox->transmissionType == Qelv_Gearbox::TransmissionType::Automatic;
    // Automatic reverse: the brake held at a standstill selects reverse; rolling forward again
    // (or standing with the brake released) selects first gear.
    if (automatic && autoReverse) {
        // Example: at speed -10 with the brake held the car stays in reverse, since this branch is
        // taken and nothing needs shifting. With the brake released it still stays there, as -10
        // is below -1; once it has slowed to -0.5, first gear is selected.
        if (speed <= 1 && finite(inputs->brakeInput) >= 0.75f) {
            if (!root.reversingNow) gearbox->ShiftReverse();
        } else if (speed >= -1 && root.reversingNow) {
            gearbox->ShiftToGear(0);
        }
    }
    if (cutThrottleWhenShifting && root.shiftingNow) throttleInput = 0;
    // Reversing, the pedals swap. The clamped values swap, so a two-sided axis never gives a
    // negative throttle.
    if (inverseThrottleBrakeOnReverse && root.reversingNow && (!gearbox || automatic)) {
        // Read from the record, not from the fields, so the swap does not depend on what was
        // written to them above. With the brake pedal at 0.8 and the throttle at 0, the car gets
        // throttle 0.8 and brake 0 and drives backwards.
        const float throttle = clamp01(finite(inputs->throttleInput));
        throttleInput = clamp01(finite(inputs->brakeInput));
        brakeInput = throttle;
    }
    if (counterSteering) {
        float s = 0;
        if (auto* front = root.FrontAxle()) {
            auto* l = front->leftWheelCollider.get();
            auto* r = front->rightWheelCollider.get();
            // A missing wheel counts as no slip but the sum is still halved: a single wheel
            // slipping 0.4 gives 0.2.
            s = ((l ? l->wheelSlipAmountSideways : 0.0f) + (r ? r->wheelSlipAmountSideways : 0.0f)) / 2.0f;
        }
        steerInputCounter = clamp(s * counterSteerFactor, -1.0f, 1.0f);
        // The correction only uses the steering range still free, so the sum cannot leave -1 to 1.
        // Steering 0.5 with a correction of 0.4 gives 0.5 + 0.4 * 0.5 = 0.7; at full lock nothing
        // is added.
        steerInput = steerInput + steerInputCounter * (1 - std::fabs(steerInput));
    }
    if (steeringLimiter) {
        if (std::fabs(speed) < 5) return; // the curve is skipped too
        const auto& wheels = root.AllWheelColliders();
        float a = 0;
        for (auto* w : wheels)
            a += w->wheelSlipAmountSideways;
        if (!wheels.empty()) a /= static_cast<float>(wheels.size());
        // More average slip leaves less steering: a slip of 0.3 caps it at 0.7. Above 1 the limit
        // turns negative and the driver's steering is replaced: a slip of 1.4 gives -0.4, and the
        // last branch then steers 0.4 towards the sign of the slip.
        const float limit = clamp(1 - std::fabs(a), -1.0f, 1.0f);
        if (limit > 0)
            steerInput = clamp(steerInput, -limit, limit);
        else
            steerInput = vl::math::sign(a) * -limit;
    }
    // The curve is a factor; the clamp keeps a curve above 1 from asking the axles for more
    // than full lock.
    if (steeringCurve.size() > 0)
        steerInput = clamp(steerInput * steeringCurve.evaluate(std::fabs(speed)), -1.0f, 1.0f);
}

void Qelv_Input::Inform(const std::string& text) {
    auto* settings = QelvSettings();
    // The setting is tested here, so the handlers can report their action without checking it
    // themselves.
    if (settings && settings->useInputDebugger) Qelv_Events::Event_OnQelvUIInformer(text);
}

void Qelv_Input::AttachEvents() {
    // Clearing first keeps a repeated call from subscribing twice, which would run each toggle two
    // times and so cancel it.
    DetachEvents();
    auto* hub = Qelv_InputManager::Hub();
    if (!hub) return;
    // Each handler acts only on a vehicle the player controls and only when its part exists.
    const auto on = [&](auto& event, auto fn) {
        // The stored handler copies `fn`, because the local helpers are gone by the time an event
        // fires. The car is looked up at each event, so a change of control takes effect without
        // subscribing again.
        subscriptions_.Add(*this, event, [this, fn](auto... args) {
            auto* root = CarController();
            if (root && root->IsControllableByPlayer()) fn(*root, args...);
        });
    };
    using Root = Qelv_CarController;
    const auto lights = [this](Root& r, auto change, const char* text) {
        if (auto* l = r.Lights()) Inform(std::string(text) + boolText(change(*l)));
    };
    // One indicator mode at a time: the pressed one toggles, the other two go off.
    const auto indicators = [=](bool Qelv_Lights::*mode, const char* text) {
        return [=](Root& r) {
            lights(
                r,
                [mode](Qelv_Lights& l) {
                    // The new state is worked out before the three flags are cleared. Read
                    // afterwards, the pressed mode would always look off and could never be
                    // switched off.
                    const bool on = !(l.*mode);
                    l.indicatorsAll = l.indicatorsLeft = l.indicatorsRight = false;
                    return l.*mode = on;
                },
                text);
        };
    };
    on(hub->OnPressedIndicatorLights, indicators(&Qelv_Lights::indicatorsAll, "Switched All Indicators To "));
    on(hub->OnPressedRightIndicatorLights,
       indicators(&Qelv_Lights::indicatorsRight, "Switched Right Indicators To "));
    on(hub->OnPressedLeftIndicatorLights,
       indicators(&Qelv_Lights::indicatorsLeft, "Switched Left Indicators To "));
    on(hub->OnPressedHighBeamLights, [=](Root& r) {
        lights(
            r, [](Qelv_Lights& l) { return l.highBeamHeadlights = !l.highBeamHeadlights; },
            "Switched High Beam Lights To ");
    });
    on(hub->OnPressedLowBeamLights, [=](Root& r) {
        lights(
            r, [](Qelv_Lights& l) { return l.lowBeamHeadlights = !l.lowBeamHeadlights; },
            "Switched Low Beam Lights To ");
    });
    const auto aid = [this](Root& r, bool Qelv_Stability::*flag, const char* text) {
        if (auto* s = r.Stability()) {
            // The flag is flipped first, so the message reports the new state.
            s->*flag = !(s->*flag);
            Inform(std::string(text) + boolText(s->*flag));
        }
    };
    on(hub->OnSteeringHelper,
       [=](Root& r) { aid(r, &Qelv_Stability::steeringHelper, "Switched Steering Helper To "); });
    on(hub->OnTractionHelper,
       [=](Root& r) { aid(r, &Qelv_Stability::tractionHelper, "Switched Traction Helper To "); });
    on(hub->OnAngularDragHelper,
       [=](Root& r) { aid(r, &Qelv_Stability::angularDragHelper, "Switched Angular Drag Helper To "); });
    on(hub->OnABS, [=](Root& r) { aid(r, &Qelv_Stability::ABS, "Switched ABS To "); });
    on(hub->OnESP, [=](Root& r) { aid(r, &Qelv_Stability::ESP, "Switched ESP To "); });
    on(hub->OnTCS, [=](Root& r) { aid(r, &Qelv_Stability::TCS, "Switched TCS To "); });
    on(hub->OnStopEngine, [this](Root& r) {
        if (auto* e = r.Engine()) {
            e->StopEngine();
            Inform("Stopped Engine");
        }
    });
    on(hub->OnStartEngine, [this](Root& r) {
        auto* e = r.Engine();
        if (!e) return;
        // Kept in a local because the calls below may change the flag; the message and the action
        // must rest on the same value.
        const bool running = e->engineRunning;
        Inform(running ? "Killing Engine" : "Starting Engine");
        if (running)
            e->StopEngine();
        else
            e->StartEngine();
    });
    on(hub->OnGearShiftedDown, [this](Root& r) {
        if (auto* g = r.Gearbox()) {
            g->ShiftDown();
            Inform("Shifted Down");
        }
    });
    on(hub->OnGearShiftedUp, [this](Root& r) {
        if (auto* g = r.Gearbox()) {
            g->ShiftUp();
            Inform("Shifted Up");
        }
    });
    on(hub->OnGearShiftedTo, [this](Root& r, int gear) {
        if (auto* g = r.Gearbox()) {
            g->ShiftToGear(gear);
            Inform("Shifted To: " + std::to_string(gear));
        }
    });
    on(hub->OnGearShiftedToN, [this](Root& r) {
        auto* g = r.Gearbox();
        // Ignored during a shift, since the handler writes the gear state directly instead of
        // going through a shift method.
        if (!g || g->shiftingNow) return;
        using S = Qelv_Gearbox::GearState;
        auto& state = g->currentGearState.gearState;
        // Any state other than Neutral goes to Neutral, and leaving Neutral always gives
        // InForwardGear: a car that was in reverse does not return to it.
        state = state == S::Neutral ? S::InForwardGear : S::Neutral;
        Inform(state == S::Neutral ? "Shifted To N" : "Shifted From N");
    });
    on(hub->OnGearToggle, [this](Root& r, int type) {
        if (type < 0 || type > 2) return; // not a transmission type
        if (auto* g = r.Gearbox()) {
            g->transmissionType = static_cast<Qelv_Gearbox::TransmissionType>(type);
            Inform(std::string("Automatic Gearbox = ") + transmissionName(g->transmissionType));
        }
    });
    on(hub->OnAutomaticGear, [this](Root& r, int selector) {
        if (selector < 0 || selector > 3) return; // not a selector position
        if (auto* g = r.Gearbox()) {
            // Picking a selector position also switches the gearbox to the DNRP type, whatever it
            // was before. Selector 2, for instance, is reported as "R".
            g->transmissionType = Qelv_Gearbox::TransmissionType::Automatic_DNRP;
            g->automaticGearSelector = static_cast<Qelv_Gearbox::SemiAutomaticDNRPGear>(selector);
            Inform(std::string("Automatic Gearbox = ") + selectorName(g->automaticGearSelector));
        }
    });
    on(hub->OnTrailerDetach, [this](Root& r) {
        auto* holder = r.OtherAddonsManager();
        auto* hitch = holder ? holder->TrailAttacher() : nullptr;
        if (!hitch) return;
        hitch->DetachTrailer();
        Inform("Trailer Detached");
    });
    // Shared by both recorder events; null when the car has no add-ons holder or the holder has no
    // recorder, and the event is then ignored.
    const auto recorderOf = [](Root& r) -> Qelv_Recorder* {
        auto* holder = r.OtherAddonsManager();
        return holder ? holder->Recorder() : nullptr;
    };
    on(hub->OnRecord, [this, recorderOf](Root& r) {
        auto* recorder = recorderOf(r);
        if (!recorder) return;
        recorder->Record();
        // The flag is read after the call, so the text tells what the recorder is doing now,
        // whether the press started or stopped it.
        Inform(recorder->recording ? "Recording Started" : "Recording Stopped");
    });
    on(hub->OnReplay, [this, recorderOf](Root& r) {
        auto* recorder = recorderOf(r);
        if (!recorder) return;
        recorder->Play();
        Inform(recorder->playing ? "Replaying Started" : "Replaying Stopped");
    });
}

// Runs on disabling, so a disabled component no longer reacts to keys, and also at the start of
// AttachEvents, when there may be nothing to clear.
void Qelv_Input::DetachEvents() {
    subscriptions_.Clear();
}
