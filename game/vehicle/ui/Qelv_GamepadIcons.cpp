/*
 * Turns a rebinding row's device layout and control path into a sprite name and swaps the row's
 * text for that picture. Enabling subscribes to the rows found below and asks each to refresh; an
 * update event then runs through OnUpdateBindingDisplay, which picks a set with SetFor and a
 * sprite with GetSprite. An empty sprite name is the one signal for "no picture", so a keyboard
 * and an unlisted control both end at the text.
 */
#include "game/vehicle/ui/Qelv_GamepadIcons.h"

#include "engine/core/Entity.h"
#include "engine/ui/Widgets.h"

#include <cctype>

namespace {
// Layout names are matched without regard to case: "gamepad" and "Gamepad" are one layout.
bool basedOn(std::string_view layout, std::string_view base) {
    // The base has to be a prefix: "gamepad1" counts as "Gamepad", a layout with the word further
    // in does not. This check also keeps the loop from reading past the end of a shorter layout.
    if (layout.size() < base.size()) return false;
    for (std::size_t i = 0; i < base.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(layout[i])) !=
            std::tolower(static_cast<unsigned char>(base[i])))
            return false;
    return true;
}
} // namespace

// Paths are compared whole and with case, unlike layouts: "dpad/up" has a sprite, "Dpad/up" gives
// the empty string.
std::string Qelv_GamepadIcons::GamepadIcons::GetSprite(std::string_view c) const {
    if (c == "buttonSouth") return buttonSouth;
    if (c == "buttonNorth") return buttonNorth;
    if (c == "buttonEast") return buttonEast;
    if (c == "buttonWest") return buttonWest;
    if (c == "start") return startButton;
    if (c == "select") return selectButton;
    if (c == "leftTrigger" || c == "leftTriggerButton") return leftTrigger;
    if (c == "rightTrigger" || c == "rightTriggerButton") return rightTrigger;
    if (c == "leftShoulder") return leftShoulder;
    if (c == "rightShoulder") return rightShoulder;
    if (c == "dpad") return dpad;
    if (c == "leftStick") return leftStick;
    if (c == "rightStick") return rightStick;
    if (c == "leftStickPress") return leftStickPress;
    if (c == "rightStickPress") return rightStickPress;
    if (c == "dpad/up") return dpadUp;
    if (c == "dpad/down") return dpadDown;
    if (c == "dpad/left") return dpadLeft;
    if (c == "dpad/right") return dpadRight;
    return {};
}

Qelv_GamepadIcons::GamepadIcons Qelv_GamepadIcons::GamepadIcons::Named(const std::string& p) {
    // Filled by position, so the order here must stay that of the struct's fields. They are all
    // strings, so a swapped pair would still compile and show the wrong picture.
    return {p + "buttonSouth",  p + "buttonNorth",    p + "buttonEast",     p + "buttonWest",
            p + "startButton",  p + "selectButton",   p + "leftTrigger",    p + "rightTrigger",
            p + "leftShoulder", p + "rightShoulder",  p + "dpad",           p + "dpadUp",
            p + "dpadDown",     p + "dpadLeft",       p + "dpadRight",      p + "leftStick",
            p + "rightStick",   p + "leftStickPress", p + "rightStickPress"};
}

const Qelv_GamepadIcons::GamepadIcons* Qelv_GamepadIcons::SetFor(std::string_view layout) const {
    // the more particular layout first: a DualSense layout is a gamepad too
    if (basedOn(layout, "DualSenseGamepadHID")) return &ps4;
    if (basedOn(layout, "Gamepad")) return &xbox;
    return nullptr;
}

void Qelv_GamepadIcons::onEnabled() {
    for (auto* row : entity().findAllInChildren<Qelv_UI_RebindInput>(true)) {
        subscriptions_.Add(
            *this, row->updateBindingUIEvent(),
            [this](Qelv_UI_RebindInput* r, const std::string& text, const std::string& layout,
                   const std::string& control) { OnUpdateBindingDisplay(r, text, layout, control); });
        // Comes after the subscription, so that an event raised by this refresh already finds its
        // handler.
        row->UpdateBindingDisplay();
    }
}

void Qelv_GamepadIcons::OnUpdateBindingDisplay(Qelv_UI_RebindInput* row, const std::string&,
                                               const std::string& layout, const std::string& control) {
    // Without a layout or a control there is nothing to decide on, and the row keeps whatever it
    // shows now.
    if (layout.empty() || control.empty()) return;
    const GamepadIcons* set = SetFor(layout);
    const std::string sprite = set ? set->GetSprite(control) : std::string();
    auto* text = row->bindingText();
    // The icon is looked up by name under the text's parent, so renaming or moving that object
    // ends the lookup in null and no picture is set.
    auto* parent = text ? text->entity().parent() : nullptr;
    auto* iconEntity = parent ? parent->childNamed("ActionBindingIcon") : nullptr;
    auto* icon = iconEntity ? iconEntity->get<vl::ui::Image>() : nullptr;
    if (!sprite.empty()) {
        if (text) text->entity().setActive(false);
        if (icon) {
            icon->sprite = sprite;
            icon->entity().setActive(true);
        }
    } else {
        if (text) text->entity().setActive(true);
        if (icon) icon->entity().setActive(false);
    }
}
