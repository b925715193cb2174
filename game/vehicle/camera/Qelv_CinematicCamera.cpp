/*
 * Turns the rig's yaw toward the followed car's heading plus 180 degrees, keeping its own pitch
 * and roll, and derives the position from the rotation just eased. The rig therefore swings round
 * on a 10 m sphere about the car instead of cutting across.
 */
#include "game/vehicle/camera/Qelv_CinematicCamera.h"

#include "game/vehicle/camera/Qelv_Camera.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

void Qelv_CinematicCamera::onCreated() {
    if (pivot.get()) return;
    auto& p = world().createEntity("Pivot", &entity());
    p.transform().setLocalPose({}, vl::Quat::identity());
    pivot = p.ref();
}

void Qelv_CinematicCamera::onFrame() {
    auto* scene = Qelv_SceneManager::Instance();
    auto* camera = scene ? scene->activePlayerCamera.get() : nullptr;
    auto* vehicle = camera ? camera->cameraTarget.playerVehicle.get() : nullptr;
    if (!vehicle) return;
    auto& own = transform();
    const vl::Vec3 e = own.eulerAngles();
    const vl::Quat toward = vl::Quat::euler(e.x, vehicle->transform().eulerAngles().y + 180, e.z);
    // The share is per frame: at 60 frames per second it is about 0.05 of the remaining angle.
    own.setRotation(vl::slerp(own.rotation(), toward, world().clock().deltaTime() * 3));
    targetPosition = vehicle->transform().position() - (own.rotation() * vl::Vec3::forward()) * 10.0f;
    own.setPosition(targetPosition);
}
