/*
 * Builds the orbit pose in the late frame from two angles that drags and the automatic turn change
 * in between. Pitch is limited there and not in the drag handler, so a drag may overshoot until
 * the next late frame.
 */
#include "game/vehicle/camera/Qelv_ShowroomCamera.h"

#include "engine/math/Scalar.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"

void Qelv_ShowroomCamera::onFrame() {
    Qelv_InputManager::Instance();
}

float Qelv_ShowroomCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return vl::math::clamp(angle, min, max);
}

void Qelv_ShowroomCamera::onLateFrame() {
    auto* t = target.get();
    if (!t) {
        world().log().warning("Camera target not found!");
        // Disabling the component keeps the warning from repeating every frame.
        setEnabled(false);
        return;
    }
    const auto& clock = world().clock();
    if (orbitingNow) orbitX += clock.deltaTime() * orbitSpeed;
    orbitY = ClampAngle(orbitY, minY, maxY);
    const vl::Quat r = vl::Quat::euler(orbitY, orbitX, 0);
    const vl::Vec3 p = r * vl::Vec3{0, 0, -distance} + t->transform().position();
    auto& own = transform();
    if (smooth) {
        const float k = clock.unscaledDeltaTime() * 10;
        own.setRotation(vl::slerp(own.rotation(), r, k));
        own.setPosition(vl::lerp(own.position(), p, k));
    } else {
        own.setPositionAndRotation(p, r);
    }
}

void Qelv_ShowroomCamera::OnDrag(const vl::ui::PointerEvent& data) {
    // With the default drag speed, 50 units of pointer movement turn the camera by 50 * 10 * 0.02
    // = 10 degrees.
    orbitX += data.delta.x * dragSpeed * 0.02f;
    orbitY -= data.delta.y * dragSpeed * 0.02f;
}
