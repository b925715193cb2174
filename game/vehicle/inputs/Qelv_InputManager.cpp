/*
 * Fills one shared input record per frame from a single source and turns presses into events on a
 * hub kept in the world's statics. The frame step picks on-screen controls, the action set or the
 * legacy axes, and does nothing more while an override is active. Continuous values go into the
 * record for others to read, while discrete presses go through the static raisers, which need a
 * current world but no manager object. The action set is wired on the first frame that uses it;
 * the legacy path polls its keys each frame.
 */
#include "game/vehicle/inputs/Qelv_InputManager.h"

#include "engine/input/Input.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/inputs/Qelv_InputActions.h"
#include "game/vehicle/inputs/Qelv_LegacyAxes.h"
#include "game/vehicle/inputs/Qelv_MobileInputs.h"

using vl::math::clamp;
using vl::math::clamp01;

Qelv_InputManager::Events* Qelv_InputManager::Hub() {
    auto* world = vl::World::current();
    return world ? &world->statics().obtain<Events>() : nullptr;
}

namespace {
// Takes a pointer to a member of the hub, so one template serves events of different argument
// types. Without a world or subscribers the press is dropped, not queued.
template <class E, class... A> void raise(E Qelv_InputManager::Events::*event, A... args) {
    auto* hub = Qelv_InputManager::Hub();
    if (hub && !(hub->*event).empty()) (hub->*event).raise(args...);
}
} // namespace

using H = Qelv_InputManager::Events;
void Qelv_InputManager::GearShiftUp() {
    raise(&H::OnGearShiftedUp);
}
void Qelv_InputManager::GearShiftDown() {
    raise(&H::OnGearShiftedDown);
}
void Qelv_InputManager::GearShiftToN() {
    raise(&H::OnGearShiftedToN);
}
// Takes a zero-based forward gear: 0 is first, 5 is sixth and -1 is reverse. Neutral has its own
// event and no number here.
void Qelv_InputManager::GearShiftTo(int gear) {
    raise(&H::OnGearShiftedTo, gear);
}
void Qelv_InputManager::ToggleGear(int type) {
    raise(&H::OnGearToggle, type);
}
void Qelv_InputManager::AutomaticGear(int selector) {
    raise(&H::OnAutomaticGear, selector);
}
void Qelv_InputManager::ChangeCamera() {
    raise(&H::OnChangedCamera);
}
void Qelv_InputManager::LookBackCamera(bool held) {
    raise(&H::OnLookBackCamera, held);
}
void Qelv_InputManager::HoldOrbitCamera(bool held) {
    raise(&H::OnHoldOrbitCamera, held);
}
void Qelv_InputManager::LowBeamHeadlights() {
    raise(&H::OnPressedLowBeamLights);
}
void Qelv_InputManager::HighBeamHeadlights() {
    raise(&H::OnPressedHighBeamLights);
}
void Qelv_InputManager::IndicatorLeftlights() {
    raise(&H::OnPressedLeftIndicatorLights);
}
void Qelv_InputManager::IndicatorRightlights() {
    raise(&H::OnPressedRightIndicatorLights);
}
void Qelv_InputManager::Indicatorlights() {
    raise(&H::OnPressedIndicatorLights);
}
void Qelv_InputManager::StartEngine() {
    raise(&H::OnStartEngine);
}
void Qelv_InputManager::StopEngine() {
    raise(&H::OnStopEngine);
}
void Qelv_InputManager::SteeringHelper() {
    raise(&H::OnSteeringHelper);
}
void Qelv_InputManager::TractionHelper() {
    raise(&H::OnTractionHelper);
}
void Qelv_InputManager::AngularDragHelper() {
    raise(&H::OnAngularDragHelper);
}
void Qelv_InputManager::ABS() {
    raise(&H::OnABS);
}
void Qelv_InputManager::ESP() {
    raise(&H::OnESP);
}
void Qelv_InputManager::TCS() {
    raise(&H::OnTCS);
}
void Qelv_InputManager::Record() {
    raise(&H::OnRecord);
}
void Qelv_InputManager::Replay() {
    raise(&H::OnReplay);
}
void Qelv_InputManager::TrailDetach() {
    raise(&H::OnTrailerDetach);
}
void Qelv_InputManager::Options() {
    raise(&H::OnOptions);
}

// Dropping the action set makes the next action frame fetch it again and subscribe its handlers,
// since wiring happens only while this pointer is null.
void Qelv_InputManager::onInstanceCreated() {
    inputActionsInstance.reset();
    inputs = std::make_shared<Qelv_Inputs>();
}

void Qelv_InputManager::onFrame() {
    // An override may have handed over a null record. This runs before the override check, so even
    // an overridden manager has a record after its frame.
    if (!inputs) inputs = std::make_shared<Qelv_Inputs>();
    if (overrideInputs) return;
    auto* settings = QelvSettings();
    // On-screen controls win over the choice between action set and legacy axes. With no settings
    // at all, the action set is used.
    if (settings && settings->mobileControllerEnabled)
        MobileFrame();
    else if (!settings || settings->useNewInputSystem)
        ActionsFrame();
    else
        LegacyFrame();
}

// Needs a non-null action set and must run once for each set fetched: a second run would subscribe
// again and raise every event twice per press. Missing maps or actions are skipped, so a partial
// set still wires the rest.
void Qelv_InputManager::WireActions() {
    auto* set = inputActionsInstance.get();
    const auto onPress = [&](std::size_t map, std::size_t index, auto fn) {
        auto* m = set->map(map);
        if (auto* a = m ? m->action(index) : nullptr)
            listen(a->performed, [fn](const vl::ActionContext&) { fn(); });
    };
    // A hold raises its event twice, with true when the action is performed and false when it is
    // cancelled, so subscribers can follow the held state.
    const auto onHold = [&](std::size_t map, std::size_t index, void (*fn)(bool)) {
        auto* m = set->map(map);
        auto* a = m ? m->action(index) : nullptr;
        if (!a) return;
        listen(a->performed, [fn](const vl::ActionContext&) { fn(true); });
        listen(a->cancelled, [fn](const vl::ActionContext&) { fn(false); });
    };
    onPress(0, 4, &StartEngine);
    onPress(0, 5, &LowBeamHeadlights);
    onPress(0, 6, &HighBeamHeadlights);
    onPress(0, 7, &IndicatorRightlights);
    onPress(0, 8, &IndicatorLeftlights);
    onPress(0, 9, &Indicatorlights);
    onPress(0, 10, &GearShiftUp);
    onPress(0, 11, &GearShiftDown);
    onPress(0, 13, &TrailDetach);
    onPress(0, 14, &GearShiftToN);
    // Actions 15 to 20 map to gears 0 to 5, so action 17 calls GearShiftTo(2), third gear. The
    // handler captures gear by value because it runs long after the loop has ended.
    for (int gear = 0; gear < 6; ++gear)
        onPress(0, 15 + static_cast<std::size_t>(gear), [gear] { GearShiftTo(gear); });
    onPress(0, 21, [] { GearShiftTo(-1); });
    onPress(1, 1, &ChangeCamera);
    onHold(1, 2, &LookBackCamera);
    onHold(1, 4, &HoldOrbitCamera);
    onPress(2, 0, &Record);
    onPress(2, 1, &Replay);
}

// The first successful call enables and wires the set before reading it; later calls only read.
// Presses reach the hub through the wired handlers, not through this function.
void Qelv_InputManager::ActionsFrame() {
    if (!inputActionsInstance) {
        auto* asset = Qelv_InputActions::Instance();
        if (!asset) return; // no action set: the record keeps its values
        inputActionsInstance = asset->inputActions;
        inputActionsInstance->enable();
        WireActions();
    }
    const auto* driving = inputActionsInstance->map(0);
    // A missing action leaves its field as it was instead of setting it to zero. Values are stored
    // as read, without the clamping that the legacy path applies.
    const auto read = [&](std::size_t index, float& into) {
        if (auto* a = driving ? driving->action(index) : nullptr) into = a->readFloat();
    };
    auto& in = *inputs;
    read(0, in.throttleInput);
    read(1, in.brakeInput);
    read(2, in.steerInput);
    read(3, in.handbrakeInput);
    read(12, in.nosInput);
    read(22, in.clutchInput);
    if (auto* camera = inputActionsInstance->map(1))
        if (auto* look = camera->action(0)) in.mouseInput = look->readVector2();
}

void Qelv_InputManager::LegacyFrame() {
    auto& input = vl::Input::of(world());
    // The flag stays false while the axis asset is missing, so the definition is tried again each
    // frame until it succeeds, and then never again.
    if (!legacyAxesDefined_) legacyAxesDefined_ = Qelv_LegacyAxes::Define(world());
    auto& in = *inputs;
    in.throttleInput = clamp01(input.axis("Qelv_Throttle"));
    // The brake lies on the negative side of its axis, so the sign is flipped before clamping:
    // -0.7 gives 0.7, and +0.7 gives 0.
    in.brakeInput = clamp01(-input.axis("Qelv_Brake"));
    in.steerInput = clamp(input.axis("Qelv_Steering"), -1.0f, 1.0f);
    in.clutchInput = clamp01(input.axis("Qelv_Clutch"));
    in.handbrakeInput = clamp01(input.axis("Qelv_Handbrake"));
    in.nosInput = clamp01(input.axis("Qelv_Nos"));
    in.mouseInput = {input.axisRaw("Mouse X"), input.axisRaw("Mouse Y")};

    const auto& keys = input.keyboard();
    using vl::Key;
    if (keys.isDown(Key::I)) StartEngine();
    if (keys.isDown(Key::O)) StopEngine();
    if (keys.isDown(Key::LeftShift)) GearShiftUp();
    if (keys.isDown(Key::LeftControl)) GearShiftDown();
    if (keys.isDown(Key::C)) ChangeCamera();
    if (keys.isDown(Key::L)) LowBeamHeadlights();
    if (keys.isDown(Key::K)) HighBeamHeadlights();
    if (keys.isDown(Key::Q)) IndicatorLeftlights();
    if (keys.isDown(Key::E)) IndicatorRightlights();
    if (keys.isDown(Key::Z)) Indicatorlights();
    // Raised every frame with the current key state, pressed or not, unlike the other keys here,
    // which raise only on the frame they go down.
    LookBackCamera(keys.isHeld(Key::B));
    if (keys.isDown(Key::R)) Record();
    if (keys.isDown(Key::P)) Replay();
    if (keys.isDown(Key::T)) TrailDetach();
}

// Copies values that the on-screen controls have already clamped. Clutch and look are not written
// and keep what the record held; without controls in the scene the whole record stays unchanged.
void Qelv_InputManager::MobileFrame() {
    auto* mobile = Qelv_MobileInputs::Instance();
    if (!mobile) return;
    auto& in = *inputs;
    in.throttleInput = mobile->throttleInput;
    in.brakeInput = mobile->brakeInput;
    in.steerInput = mobile->steerInput;
    in.handbrakeInput = mobile->ebrakeInput;
    in.nosInput = mobile->nosInput;
}
