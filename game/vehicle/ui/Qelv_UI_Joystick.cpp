/*
 * Drag positions are measured from a stored screen centre, which is taken on the first frame and
 * again on each press. The input and the knob are both set from the same vector, so they stay in
 * step.
 */
#include "game/vehicle/ui/Qelv_UI_Joystick.h"

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"

using vl::ui::PointerEventType;

unsigned Qelv_UI_Joystick::pointerEvents() const {
    return vl::ui::pointerBit(PointerEventType::Down) | vl::ui::pointerBit(PointerEventType::Drag) |
           vl::ui::pointerBit(PointerEventType::Up);
}

void Qelv_UI_Joystick::onPointer(const vl::ui::PointerEvent& event) {
    switch (event.type) {
    case PointerEventType::Down:
        // The input stays; only the base's screen centre is taken again, in case the layout
        // moved it (a resized screen) since the start.
        FindPosition();
        break;
    case PointerEventType::Drag:
        Drag(event.position);
        break;
    case PointerEventType::Up:
        Centre();
        break;
    default:
        break;
    }
}

void Qelv_UI_Joystick::FindPosition() {
    auto* base = backgroundSprite.get();
    if (!base) return;
    const vl::Vec3 p = base->position();
    auto* cameraEntity = _refCam.get();
    auto* camera = cameraEntity ? cameraEntity->get<vl::Camera>() : nullptr;
    // Pointer positions are in screen space, so a base placed in the world has to be projected
    // before the two can be subtracted.
    if (camera) {
        const vl::Vec3 s = camera->worldToScreen(p);
        joystickPosition = {s.x, s.y};
    } else {
        joystickPosition = {p.x, p.y};
    }
}

void Qelv_UI_Joystick::Drag(vl::Vec2 position) {
    auto* base = backgroundSprite.get();
    if (!base) return;
    vl::Vec2 d = position - joystickPosition;
    const float r = base->size().x * 0.5f;
    // With a radius of 100, a pull of 50 gives 0.5 and a pull of 300 gives length 1 in the same
    // direction. The second test avoids dividing by zero when the base has no width.
    if (d.length() > r)
        d = d.normalized();
    else if (r > 0)
        d = d / r;
    inputVector = d;
    // Scaled back by the radius, so the knob stops at the edge however far the pointer goes.
    if (auto* knob = handleSprite.get()) knob->setAnchoredPosition(d * r);
}

void Qelv_UI_Joystick::Centre() {
    inputVector = {};
    if (auto* knob = handleSprite.get()) knob->setAnchoredPosition({});
}
