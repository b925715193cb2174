/*
 * Each late frame measures the distance to the followed car, sets the vehicle camera's field of
 * view from it, drifts and aims the roadside camera, and finally jumps to a new spot if the car is
 * out of range. Both methods get the car through the same lookup, so neither does anything while
 * tracking is off.
 */
#include "game/vehicle/camera/Qelv_FixedCamera.h"

#include "engine/math/Random.h"
#include "engine/math/Scalar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/vehicle/camera/Qelv_Camera.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

Qelv_CarController* Qelv_FixedCamera::Followed() const {
    if (!canTrackNow) return nullptr;
    auto* scene = Qelv_SceneManager::Instance();
    auto* camera = scene ? scene->activePlayerCamera.get() : nullptr;
    return camera ? camera->cameraTarget.playerVehicle.get() : nullptr;
}

void Qelv_FixedCamera::onLateFrame() {
    auto* vehicle = Followed();
    if (!vehicle) return;
    // A non-null car proves that the scene manager and its camera exist, so neither is tested
    // again.
    auto* camera = Qelv_SceneManager::Instance()->activePlayerCamera.get();
    auto& own = transform();
    const auto& car = vehicle->transform();
    const float speed = std::fabs(vehicle->speed);
    distance = vl::distance(own.position(), car.position());
    const float from = distance > maxDistance / 10 ? maximumFOV : 70.0f;
    // The factor 1.5 ends the zoom at two thirds of the range. With the default values, 20 m gives
    // a share of 0.6 and 60 - 40 * 0.6 = 36 degrees; from about 33 m on it stays at 20.
    camera->targetFieldOfView =
        vl::math::lerp(from, minimumFOV, vl::math::clamp01(distance * 1.5f / maxDistance));
    // The aim point leads the car in proportion to its speed: a speed of 100 puts it 5 m ahead.
    targetPosition = car.position() + car.rotation() * vl::Vec3::forward() * (speed * 0.05f);
    // The camera drifts back along the road as the car comes, as a move in the world.
    own.setPosition(own.position() - car.forward() * (speed / 50.0f * world().clock().deltaTime()));
    own.lookAt(targetPosition);
    if (distance > maxDistance) ChangePosition();
}

void Qelv_FixedCamera::ChangePosition() {
    auto* vehicle = Followed();
    if (!vehicle) return;
    auto& own = transform();
    const auto& car = vehicle->transform();
    auto& random = world().random();
    const float a = random.range(-15.0f, 15.0f);
    const vl::Vec3 dir = vl::Quat::angleAxis(a, car.up()) * car.forward();
    if (auto* physics = vl::PhysicsWorld::of(vehicle->entity())) {
        for (const auto& hit : physics->rayCastAll(car.position(), dir, maxDistance)) {
            if (!hit.collider || hit.collider->isTrigger()) continue;
            // The ray starts at the car's own position, so colliders below the car must not count
            // as obstacles.
            if (hit.entity && hit.entity->transform().isChildOf(car)) continue;
            own.setPosition(hit.point);
            // Facing the car first makes forward point away from the obstacle, so the 3 m step
            // brings the camera out of the surface.
            own.lookAt(car.position());
            own.setPosition(own.position() + own.forward() * 3.0f);
            return;
        }
    }
    // With the default range this is 45 m ahead; on level ground even the full 7.5 m of height
    // gives about 45.6 m, inside the range, so the next frame does not jump again.
    own.setPosition(car.position() + vl::Vec3{0, random.range(2.5f, 7.5f), 0} + dir * (maxDistance * 0.9f));
}
