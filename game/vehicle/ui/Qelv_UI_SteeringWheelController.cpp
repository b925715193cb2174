/*
 * Turns pointer movement over a wheel picture into a steering angle and a rounded input value.
 * Pointer handlers only record the press state and position; onLateFrame does the turning, once a
 * frame. It adds up changes of angle between frames, so the wheel follows the finger from wherever
 * it was gripped.
 */
#include "game/vehicle/ui/Qelv_UI_SteeringWheelController.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Scalar.h"

#include <cmath>

using vl::ui::PointerEvent;
using vl::ui::PointerEventType;

float Qelv_UI_SteeringWheelController::AngleFromUp(vl::Vec2 d) {
    const float length = d.length();
    if (length < 1e-15f) return 0;
    // Rounding can push the ratio just past 1, where acos returns NaN.
    const float c = vl::math::clamp(d.y / length, -1.0f, 1.0f);
    return std::acos(c) * vl::math::rad2deg;
}

void Qelv_UI_SteeringWheelController::onCreated() {
    auto& e = entity();
    if (auto* image = e.get<vl::ui::Image>()) steeringWheelTexture = vl::refTo(image);
    if (auto* rect = e.get<vl::ui::Rect>()) steeringWheelRect = vl::refTo(rect);
    if (auto* group = e.get<vl::ui::Group>()) steeringWheelCanvasGroup = vl::refTo(group);
    if (auto* rect = steeringWheelRect.get()) {
        const vl::Vec3 p = rect->position();
        steeringWheelCenter = {p.x, p.y};
    }
    auto* trigger = e.get<vl::ui::PointerCallbacks>();
    // Without pointer callbacks on the entity the wheel would get no input, so they are added when
    // absent.
    if (!trigger) trigger = &e.add<vl::ui::PointerCallbacks>();
    eventTrigger = vl::refTo(trigger);
    listen(trigger->on(PointerEventType::Down), [this](const PointerEvent& ev) { Press(ev.position); });
    listen(trigger->on(PointerEventType::Drag),
           [this](const PointerEvent& ev) { steeringWheelTouchPos = ev.position; });
    listen(trigger->on(PointerEventType::EndDrag),
           [this](const PointerEvent&) { steeringWheelPressed = false; });
    listen(trigger->on(PointerEventType::Up), [this](const PointerEvent&) { steeringWheelPressed = false; });
}

void Qelv_UI_SteeringWheelController::Press(vl::Vec2 position) {
    // The layout may have moved the wheel since creation (a resized screen): take the centre
    // where the wheel is now.
    if (auto* rect = steeringWheelRect.get()) {
        const vl::Vec3 p = rect->position();
        steeringWheelCenter = {p.x, p.y};
    }
    steeringWheelPressed = true;
    steeringWheelTouchPos = position;
    // Starting from the angle under the finger makes the first change zero, so a press alone does
    // not turn the wheel.
    steeringWheelTempAngle = AngleFromUp(steeringWheelTouchPos - steeringWheelCenter);
}

void Qelv_UI_SteeringWheelController::onLateFrame() {
    auto* rect = steeringWheelRect.get();
    if (!steeringWheelCanvasGroup || !rect) {
        entity().setActive(false);
        return;
    }
    const float dt = world().clock().deltaTime();
    if (steeringWheelPressed) {
        const vl::Vec2 d = steeringWheelTouchPos - steeringWheelCenter;
        steeringWheelNewAngle = AngleFromUp(d);
        // Close to the centre a tiny movement swings the angle widely, so it is not applied. The
        // reference angle below is still updated, which avoids a jump on leaving the zone.
        if (d.length() > steeringWheelCenterDeadZoneRadius) {
            const float change = steeringWheelNewAngle - steeringWheelTempAngle;
            // The angle is unsigned, so the side gives the direction. From straight up to 90
            // degrees on the right adds 90; the same on the left subtracts 90.
            steeringWheelAngle += steeringWheelTouchPos.x > steeringWheelCenter.x ? change : -change;
        }
        steeringWheelAngle = vl::math::clamp(steeringWheelAngle, -steeringWheelMaximumsteerAngle,
                                             steeringWheelMaximumsteerAngle);
        steeringWheelTempAngle = steeringWheelNewAngle;
    } else if (!vl::math::approximately(steeringWheelAngle, 0)) {
        // The speed doubles as a snap threshold: at 20, an angle of 19 goes straight to 0. The
        // picture and input follow on the next frame, which skips both branches.
        if (std::fabs(steeringWheelResetPosSpeed) > std::fabs(steeringWheelAngle)) {
            steeringWheelAngle = 0;
            return;
        }
        steeringWheelAngle =
            vl::math::moveTowards(steeringWheelAngle, 0, steeringWheelResetPosSpeed * 100 * dt);
    }
    rect->setLocalRotationZ(-steeringWheelAngle);
    // With a maximum of 270, an angle of 100 gives 37.04, rounded to 37, so the input is 0.37.
    input = vl::math::roundHalfEven(steeringWheelAngle / steeringWheelMaximumsteerAngle * 100) / 100;
}
