#pragma once
// The on-screen stick: dragging the knob away from the base's centre gives `inputVector`,
// each axis −1..1 (full at the base's edge), and the knob follows within the base. Lifting
// the pointer centres it.
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Rect.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_Joystick : public Qelv_UIComponent, public vl::ui::PointerHandler {
public:
    vl::Ref<vl::ui::Rect> backgroundSprite;
    vl::Ref<vl::ui::Rect> handleSprite;
    vl::Vec2 inputVector{};
    vl::Vec2 joystickPosition{};
    // The camera of a world-space canvas; a screen-space canvas needs none.
    vl::Ref<vl::Entity> _refCam;

    float inputHorizontal() const { return inputVector.x; }
    float inputVertical() const { return inputVector.y; }

    unsigned pointerEvents() const override;
    void onPointer(const vl::ui::PointerEvent& event) override;

protected:
    void onFirstFrame() override { FindPosition(); }
    void onEnabled() override { Centre(); }
    void onDisabled() override { Centre(); }

private:
    void FindPosition();
    void Drag(vl::Vec2 position);
    void Centre();
};
