/*
 * Switches the mount body's interpolation off and on again across two physics steps, fetching the
 * body after each wait because it may be gone by then.
 */
#include "game/vehicle/camera/Qelv_WheelCamera.h"

#include "engine/physics/RigidBody.h"

void Qelv_WheelCamera::FixShake() {
    if (get<vl::RigidBody>()) startRoutine(FixShakeRoutine());
}

vl::Routine Qelv_WheelCamera::FixShakeRoutine() {
    co_await vl::NextPhysicsStep{};
    if (auto* body = get<vl::RigidBody>()) body->setInterpolation(vl::BodyInterpolation::None);
    co_await vl::NextPhysicsStep{};
    if (auto* body = get<vl::RigidBody>()) body->setInterpolation(vl::BodyInterpolation::Interpolate);
}
