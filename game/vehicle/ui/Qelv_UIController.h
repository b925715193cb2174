#pragma once
// A press-and-hold button of the on-screen controls (throttle, brake, steering buttons,
// handbrake, nitrous): `input` rises by `sensitivity` per second while a pointer holds it and
// falls by `gravity` per second after, within 0..1. A button that is not interactable reads 0.
#include "engine/core/Ref.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UIController : public Qelv_UIComponent, public vl::ui::PointerHandler {
public:
    vl::Ref<vl::ui::Button> button; // the button on the same object, taken at creation
    float input = 0;
    float sensitivity = 5;
    float gravity = 5;
    bool isPressing = false;

    unsigned pointerEvents() const override;
    void onPointer(const vl::ui::PointerEvent& event) override;

protected:
    void onCreated() override;
    void onEnabled() override { Reset(); }
    void onDisabled() override { Reset(); }
    void onFrame() override;

private:
    void Reset() {
        input = 0;
        isPressing = false;
    }
};
