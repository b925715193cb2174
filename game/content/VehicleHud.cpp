/*
 * Builds the whole driving interface in code: dashboard, on-screen controls, settings with key
 * rebinding, and the informer line. Small helpers create an entity with its rect and widget, and
 * Build hands references to them to the Qelv_UIManager and Qelv_MobileInputs on the canvas.
 * Everything hangs below that canvas in full-size panels, so a group can be shown or hidden as
 * one. The settings and the informer are built complete and then start hidden.
 */
#include "game/content/VehicleHud.h"

#include "engine/ui/Pointer.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"
#include "game/content/GamepadIconSprites.h"
#include "game/vehicle/inputs/Qelv_InputActions.h"
#include "game/vehicle/inputs/Qelv_MobileInputs.h"
#include "game/vehicle/ui/Qelv_GamepadIcons.h"
#include "game/vehicle/ui/Qelv_UIController.h"
#include "game/vehicle/ui/Qelv_UIManager.h"
#include "game/vehicle/ui/Qelv_UI_DashboardButton.h"
#include "game/vehicle/ui/Qelv_UI_Informer.h"
#include "game/vehicle/ui/Qelv_UI_Joystick.h"
#include "game/vehicle/ui/Qelv_UI_RebindInput.h"
#include "game/vehicle/ui/Qelv_UI_RebindInputReset.h"
#include "game/vehicle/ui/Qelv_UI_SetAudio.h"
#include "game/vehicle/ui/Qelv_UI_SetBehaviorType.h"
#include "game/vehicle/ui/Qelv_UI_SetGearbox.h"
#include "game/vehicle/ui/Qelv_UI_SetMobileController.h"
#include "game/vehicle/ui/Qelv_UI_SetQuality.h"
#include "game/vehicle/ui/Qelv_UI_SteeringWheelController.h"

namespace {
using vl::Vec2;
using namespace vl::ui;
using Type = Qelv_UI_DashboardButton::ButtonType;

// An entity with a rect anchored at `anchor` of its parent, its pivot there too.
vl::Entity& place(vl::World& w, const std::string& name, vl::Entity* parent, Vec2 anchor, Vec2 position,
                  Vec2 size) {
    auto& e = w.createEntity(name, parent);
    auto& r = e.add<Rect>();
    r.setAnchors(anchor, anchor);
    // With pivot and anchor at the same point, a position is simply the inset from that corner or
    // edge. The throttle, anchored at {1, 0} with position {-30, 150}, has its right edge 30 from
    // the parent's right and its bottom 150 above the parent's.
    r.setPivot(anchor);
    r.setAnchoredPosition(position);
    r.setSize(size);
    return e;
}
// Stretches over its whole parent with no margin, so children of nested panels keep the same
// coordinates as if they sat on the canvas. It draws nothing itself and serves to switch its
// contents together.
vl::Entity& panel(vl::World& w, const std::string& name, vl::Entity* parent) {
    auto& e = w.createEntity(name, parent);
    auto& r = e.add<Rect>();
    r.setAnchors({0, 0}, {1, 1});
    r.setSizeOffset({0, 0});
    return e;
}
Label& label(vl::World& w, const std::string& name, vl::Entity* parent, Vec2 anchor, Vec2 position,
             float fontSize, std::string text = {}) {
    auto& l = place(w, name, parent, anchor, position, {160, fontSize * 1.6f}).add<Label>();
    l.fontSize = fontSize;
    l.text = std::move(text);
    // Captions lie on top of buttons, so they must let the pointer through or they would take the
    // press.
    l.pointerTarget = false;
    return l;
}
Image& image(vl::World& w, const std::string& name, vl::Entity* parent, Vec2 anchor, Vec2 position, Vec2 size,
             vl::Color colour) {
    auto& i = place(w, name, parent, anchor, position, size).add<Image>();
    i.color = colour;
    return i;
}
// A labelled button that is a hold control of the on-screen set.
Qelv_UIController& holdButton(vl::World& w, const std::string& name, vl::Entity* parent, Vec2 anchor,
                              Vec2 position, vl::Color colour) {
    // The name doubles as the caption, so renaming a control also changes what the player reads.
    auto& i = image(w, name, parent, anchor, position, {110, 110}, colour);
    i.entity().add<Button>();
    label(w, "Text", &i.entity(), {0.5f, 0.5f}, {0, 0}, 18, name);
    return i.entity().add<Qelv_UIController>();
}
Qelv_UI_DashboardButton& dashButton(vl::World& w, const std::string& text, vl::Entity* parent, Vec2 anchor,
                                    Vec2 position, Type type) {
    auto& i = image(w, text, parent, anchor, position, {90, 40}, {0.15f, 0.15f, 0.2f, 0.8f});
    i.entity().add<Button>();
    label(w, "Text", &i.entity(), {0.5f, 0.5f}, {0, 0}, 14, text);
    auto& b = i.entity().add<Qelv_UI_DashboardButton>();
    b.buttonType = type;
    return b;
}
// Builds one settings row, caption at 40 and box at 240 from the left, with y measured from the
// top and therefore negative. Widget is the component that acts on the choice; it is added last,
// when the options are already in place.
template <class Widget>
Dropdown& dropdown(vl::World& w, const std::string& caption, vl::Entity* parent, float y,
                   const std::vector<std::string>& options) {
    label(w, caption + " Label", parent, {0, 1}, {40, y}, 16, caption);
    auto& i = image(w, caption, parent, {0, 1}, {240, y}, {220, 32}, {0.25f, 0.25f, 0.3f, 1});
    auto& d = i.entity().add<Dropdown>();
    d.addOptions(options);
    i.entity().add<Widget>();
    return d;
}
// The handler keeps a reference that is looked up at each click, not a raw pointer, so a click
// after the row is gone does nothing.
void listen(Button& button, Qelv_UI_RebindInput& widget) {
    button.clicked.subscribe([row = vl::refTo(&widget)] {
        if (auto* r = row.get()) r->StartInteractiveRebind();
    });
}
Qelv_UI_RebindInput& rebindRow(vl::World& w, vl::Entity* parent, float y, const std::string& action,
                               std::size_t bindingIndex) {
    auto& row = place(w, "Rebind " + action + " " + std::to_string(bindingIndex), parent, {0, 1}, {480, y},
                      {420, 32});
    auto& name = label(w, "ActionLabel", &row, {0, 0.5f}, {0, 0}, 16);
    auto& binding = image(w, "BindingButton", &row, {1, 0.5f}, {0, 0}, {200, 32}, {0.25f, 0.25f, 0.3f, 1});
    auto& button = binding.entity().add<Button>();
    auto& text = label(w, "BindingText", &binding.entity(), {0.5f, 0.5f}, {0, 0}, 16);
    auto& icon =
        image(w, "ActionBindingIcon", &binding.entity(), {0.5f, 0.5f}, {0, 0}, {28, 28}, vl::Color::white());
    icon.pointerTarget = false;
    // The icon shares the button's centre with the binding text, so it starts hidden and the text
    // shows first.
    icon.entity().setActive(false);
    auto& widget = row.add<Qelv_UI_RebindInput>();
    widget.m_ActionLabel = vl::refTo(&name);
    widget.m_BindingText = vl::refTo(&text);
    // The binding's id is set only if the input actions exist, the action is found and the index
    // is in range. Otherwise the row is still built, with the id left at its default.
    if (auto* actions = Qelv_InputActions::Instance())
        if (auto* a = actions->inputActions->findAction(action); a && bindingIndex < a->bindings().size())
            widget.m_BindingId = a->bindings()[bindingIndex].id;
    // Set after the labels and the binding id, so the widget already has what it needs to describe
    // the action.
    widget.setActionReference(action);
    listen(button, widget);
    return widget;
}
} // namespace

Qelv_UIManager& VehicleHud::Build(vl::World& w) {
    GamepadIconSprites::Register(w);
    auto& canvas = w.createEntity("Qelv_Canvas");
    canvas.add<Surface>();
    auto& hud = canvas.add<Qelv_UIManager>();
    auto& mobile = canvas.add<Qelv_MobileInputs>();

    // Dashboard, bottom centre and the top row.
    auto& dash = panel(w, "Dashboard", &canvas);
    hud.dashboard = dash.ref();
    hud.speedText = vl::refTo(&label(w, "Speed", &dash, {0.5f, 0}, {0, 70}, 40, "0"));
    label(w, "Speed Unit", &dash, {0.5f, 0}, {0, 45}, 14, "km/h");
    hud.RPMText = vl::refTo(&label(w, "RPM", &dash, {0.5f, 0}, {-150, 20}, 18, "0"));
    hud.gearText = vl::refTo(&label(w, "Gear", &dash, {0.5f, 0}, {150, 20}, 28, "N"));
    auto& needle = image(w, "Needle", &dash, {0.5f, 0}, {-150, 60}, {6, 60}, {0.9f, 0.2f, 0.1f, 1});
    // Pivot at the middle of the foot, so that turning the needle swings its tip around the dial.
    needle.entity().get<Rect>()->setPivot({0.5f, 0});
    hud.speedometer.needle = needle.entity().ref();
    // The lamps take the manager's own off colour, so they look unlit before its first update.
    const vl::Color off = Qelv_UIManager::offColor;
    const auto lamp = [&](const char* name, float x) {
        return vl::refTo(&image(w, name, &dash, {0.5f, 0}, {x, 130}, {36, 24}, off));
    };
    hud.ABS = lamp("ABS", -120);
    hud.ESP = lamp("ESP", -80);
    hud.TCS = lamp("TCS", -40);
    hud.headlights = lamp("Headlights Lamp", 40);
    hud.left = lamp("Left Indicator Lamp", 80);
    hud.right = lamp("Right Indicator Lamp", 120);
    auto bar = [&](const char* name, float x, vl::Color c) {
        auto& b = image(w, name, &dash, {0.5f, 0}, {x, 70}, {16, 90}, c);
        // A filled image can be drawn in part, which lets the bar show a level without changing
        // its rect.
        b.kind = ImageKind::Filled;
        return vl::refTo(&b);
    };
    hud.NOS = bar("NOS Bar", 230, {0.2f, 0.6f, 1, 1});
    hud.gas = bar("Fuel Bar", 260, {1, 0.7f, 0.1f, 1});
    hud.gearUp = dashButton(w, "Gear +", &dash, {0.5f, 0}, {330, 90}, Type::GearUp).entity().ref();
    hud.gearDown = dashButton(w, "Gear -", &dash, {0.5f, 0}, {330, 40}, Type::GearDown).entity().ref();
    auto& dnrp = panel(w, "DNRP", &dash);
    hud.dnrp = dnrp.ref();
    const std::pair<const char*, Type> gears[] = {{"D", Type::AutomaticGear_D},
                                                  {"N", Type::AutomaticGear_N},
                                                  {"R", Type::AutomaticGear_R},
                                                  {"P", Type::AutomaticGear_P}};
    // Stacks the selector downward in steps of 40, from D at 160 to P at 160 - 120 = 40. The bound
    // must equal the number of entries in gears.
    for (int i = 0; i < 4; ++i)
        dashButton(w, gears[i].first, &dnrp, {0.5f, 0}, {-330.0f + 0, 160.0f - 40 * i}, gears[i].second);
    const std::pair<const char*, Type> top[] = {{"Camera", Type::ChangeCamera},
                                                {"Engine", Type::StartEngine},
                                                {"Lights", Type::Headlights},
                                                {"ABS", Type::ABS},
                                                {"ESP", Type::ESP},
                                                {"TCS", Type::TCS},
                                                {"Auto", Type::GearToggleAutomatic},
                                                {"Manual", Type::GearToggleManual},
                                                {"Options", Type::Options}};
    // Buttons are 90 wide and 100 apart, so they leave gaps of 10 and the ninth ends at 900. The
    // bound must match the table above.
    for (int i = 0; i < 9; ++i) {
        auto& b = dashButton(w, top[i].first, &dash, {0, 1}, {10.0f + 100 * i, -10}, top[i].second);
        auto& on = image(w, "On", &b.entity(), {0.5f, 0}, {0, 0}, {90, 4}, {0.3f, 1, 0.3f, 1});
        // The strip lies on the button's lower edge and must not catch clicks meant for it.
        on.pointerTarget = false;
        b.imageOn = on.entity().ref();
    }

    // On-screen controls.
    auto& controls = panel(w, "Mobile Controllers", &canvas);
    hud.mobileControllers = controls.ref();
    // Manager and mobile inputs share this one panel, so switching it through either affects both.
    mobile.mobileCanvas = controls.ref();
    const vl::Color button{1, 1, 1, 0.35f};
    mobile.throttle = vl::refTo(&holdButton(w, "Throttle", &controls, {1, 0}, {-30, 150}, button));
    mobile.brake = vl::refTo(&holdButton(w, "Brake", &controls, {1, 0}, {-150, 30}, button));
    mobile.ebrake = vl::refTo(&holdButton(w, "Handbrake", &controls, {1, 0}, {-270, 30}, button));
    mobile.nos = vl::refTo(&holdButton(w, "NOS", &controls, {1, 0}, {-30, 280}, button));
    mobile.left = vl::refTo(&holdButton(w, "Left", &controls, {0, 0}, {30, 30}, button));
    mobile.right = vl::refTo(&holdButton(w, "Right", &controls, {0, 0}, {160, 30}, button));
    auto& wheel = image(w, "Steering Wheel", &controls, {0, 0}, {30, 30}, {220, 220}, button);
    // place left the pivot in the lower left corner, but the wheel has to turn about its centre.
    // Moving the pivot alone would shift the image by half its size, so the position becomes 30 +
    // 110 = 140.
    wheel.entity().get<Rect>()->setPivot({0.5f, 0.5f});
    wheel.entity().get<Rect>()->setAnchoredPosition({140, 140});
    wheel.entity().add<Group>();
    wheel.entity().add<PointerCallbacks>();
    mobile.steeringWheel = vl::refTo(&wheel.entity().add<Qelv_UI_SteeringWheelController>());
    // Occupies the same corner as the steering wheel and the Left and Right buttons, so these are
    // alternatives that cannot usefully be shown together.
    auto& base = image(w, "Joystick", &controls, {0, 0}, {140, 140}, {200, 200}, button);
    base.entity().get<Rect>()->setPivot({0.5f, 0.5f});
    auto& knob = image(w, "Handle", &base.entity(), {0.5f, 0.5f}, {0, 0}, {80, 80}, {1, 1, 1, 0.6f});
    // Drags must land on the base, which carries the joystick component, even when they begin on
    // the knob.
    knob.pointerTarget = false;
    knob.entity().get<Rect>()->setPivot({0.5f, 0.5f});
    auto& stick = base.entity().add<Qelv_UI_Joystick>();
    stick.backgroundSprite = vl::refTo(base.entity().get<Rect>());
    stick.handleSprite = vl::refTo(knob.entity().get<Rect>());
    mobile.joystick = vl::refTo(&stick);

    // Settings, behind the options button.
    auto& settings = panel(w, "Settings", &canvas);
    image(w, "Backdrop", &settings, {0.5f, 0.5f}, {0, 0}, {960, 520}, {0, 0, 0, 0.75f});
    hud.settings = settings.ref();
    dropdown<Qelv_UI_SetMobileController>(w, "Controller", &settings, -140,
                                          {"Touch Screen", "Gyro", "Steering Wheel", "Joystick"});
    dropdown<Qelv_UI_SetGearbox>(w, "Gearbox", &settings, -190, {"Automatic", "Automatic DNRP", "Manual"});
    // Presets are listed in the order of behaviorTypes, so option i stands for entry i. Without
    // settings the list stays empty and the dropdown has no choices.
    std::vector<std::string> presets;
    if (auto* s = Qelv_Settings::Instance())
        for (const auto& b : s->behaviorTypes)
            presets.push_back(b.behaviorName);
    dropdown<Qelv_UI_SetBehaviorType>(w, "Behavior", &settings, -240, presets);
    dropdown<Qelv_UI_SetQuality>(w, "Quality", &settings, -290, {"Low", "Medium", "High", "Ultra"});
    dropdown<Qelv_UI_SetAudio>(w, "Audio", &settings, -340, {"On", "Off"});
    const auto toggle = [&](const char* name, float y, void (Qelv_MobileInputs::*fn)()) {
        label(w, std::string(name) + " Label", &settings, {0, 1}, {40, y}, 16, name);
        auto& t = image(w, name, &settings, {0, 1}, {240, y}, {32, 32}, {0.3f, 0.8f, 0.3f, 1})
                      .entity()
                      .add<Toggle>();
        // Only switching on calls the mode function. The two toggles form a group, so choosing one
        // turns the other off, and reacting to that change as well would select the mode just
        // left.
        t.changed.subscribe([m = vl::refTo(&mobile), fn](bool on) {
            if (auto* p = m.get(); p && on) (p->*fn)();
        });
        return vl::refTo(&t);
    };
    auto& pair = settings.add<ToggleSet>();
    mobile.MobileToggle = toggle("Touch Controls", -390, &Qelv_MobileInputs::MobileController);
    mobile.WindowsToggle = toggle("Keyboard", -440, &Qelv_MobileInputs::WindowsController);
    mobile.MobileToggle->setGroup(&pair);
    mobile.WindowsToggle->setGroup(&pair);

    auto& rebinds = panel(w, "Rebind Inputs", &settings);
    hud.rebindInputs = rebinds.ref();
    rebinds.add<Qelv_GamepadIcons>();
    // Each row is an action and the index of one of its bindings, so an action with several
    // bindings appears once for each index listed.
    const std::pair<const char*, std::size_t> rows[] = {{"driving/throttle", 0},  {"driving/throttle", 2},
                                                        {"driving/brake", 0},     {"driving/brake", 2},
                                                        {"driving/steer", 0},     {"driving/handbrake", 0},
                                                        {"driving/handbrake", 1}, {"camera/changeCamera", 0}};
    // The rows below start at -60 and step by 40, so the eighth sits at -340 and ends at -372,
    // clear of this button at -440. More rows would need it moved.
    auto& reset = image(w, "Reset Bindings", &rebinds, {0, 1}, {690, -440}, {200, 32}, {0.5f, 0.2f, 0.2f, 1});
    reset.entity().add<Button>();
    label(w, "Text", &reset.entity(), {0.5f, 0.5f}, {0, 0}, 16, "Reset");
    auto& resetAll = reset.entity().add<Qelv_UI_RebindInputReset>();
    for (int i = 0; i < 8; ++i)
        resetAll.rebindInputs.push_back(
            vl::refTo(&rebindRow(w, &rebinds, -60.0f - 40 * i, rows[i].first, rows[i].second)));
    // Hidden only once all its rows are built and wired.
    settings.setActive(false);

    // Informer, top centre.
    auto& informer = place(w, "Informer", &canvas, {0.5f, 1}, {0, -70}, {600, 40});
    auto& informerText = label(w, "Text", &informer, {0.5f, 0.5f}, {0, 0}, 20);
    // The component sits on the canvas and not on the informer entity, so it stays active while
    // the line it controls is hidden.
    auto& inf = canvas.add<Qelv_UI_Informer>();
    inf.informerText = vl::refTo(&informerText);
    inf.cGroup = informer.ref();
    informer.setActive(false);
    return hud;
}
