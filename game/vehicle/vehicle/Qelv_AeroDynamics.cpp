/*
 * Each physics step turns the root's speed readout into forces on the root's rigid body, then
 * checks whether the car has to be set upright. Without a root or a body the step does nothing.
 * The centre of mass comes from a marker entity and is set again each step only while dynamicCOM
 * is on.
 */
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

using vl::Vec3;

bool Qelv_AeroDynamics::RegisterSlot(Qelv_CarController& root) {
    root.SetAeroDynamics(this);
    return true;
}

vl::Entity* Qelv_AeroDynamics::COM() {
    if (auto* c = com.get()) return c;
    vl::Entity* found = entity().childNamed("COM");
    if (!found) {
        found = &world().createEntity("COM", &entity());
        found->transform().setLocalPose({0, -0.3f, 0}, vl::Quat::identity());
    }
    com = found->ref();
    return found;
}

void Qelv_AeroDynamics::ApplyCenterOfMass() {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    if (!body) return;
    // The body's centre of mass is in the root's frame, wherever this object sits.
    body->setCenterOfMass(root->transform().inverseTransformPoint(COM()->transform().position()));
}

void Qelv_AeroDynamics::VehiclePhysicsStep() {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    if (!body) return;
    if (dynamicCOM) ApplyCenterOfMass();
    const float speed = std::fabs(root->speed);
    // Speed is in km/h, so the default downForce of 10 gives 1000 at 100 km/h, in either
    // direction.
    body->addRelativeForce(Vec3{0, -downForce * speed, 0});
    // Drag and rolling resistance oppose the motion, whatever gear is selected.
    const float forwardVelocity = root->transform().inverseTransformDirection(body->velocity()).z;
    const float s = forwardVelocity < 0 ? -1.0f : 1.0f;
    // Drag rises linearly and levels off at 180 km/h: with the default 10 it is 250 at 90 km/h and
    // 500 from 180 on.
    body->addRelativeForce(Vec3::forward() * -(airResistance * std::min(speed / 180.0f, 1.0f) * 50.0f * s));
    // The clamp fades rolling resistance out below 1 km/h, so a standing car isn't pushed; full
    // throttle cancels it.
    if (root->IsGrounded())
        body->addRelativeForce(Vec3::forward() *
                               -(wheelResistance * vl::math::clamp01(root->absoluteSpeed()) *
                                 (1.0f - root->throttleInput_V) * 15.0f * s));
    if (autoReset) CheckUpsideDown(world().clock().fixedDeltaTime());
}

// Uses root and body unchecked, so call it only after VehiclePhysicsStep has tested both.
void Qelv_AeroDynamics::CheckUpsideDown(float dt) {
    auto* root = CarController();
    auto* body = root->Rigid();
    const float roll = root->transform().eulerAngles().z;
    // A roll of 90 (on its side) counts, while 350 (leaning by 10) does not.
    if (std::fabs(root->speed) < 5 && !body->isKinematic() && roll > 60 && roll < 300) {
        autoResetTimer += dt;
        if (autoResetTimer > autoResetTime) {
            const float yaw = root->transform().eulerAngles().y;
            // Only yaw is kept, so the car drops back level and facing the same way.
            body->setPose(root->transform().position() + Vec3{0, 3, 0}, vl::Quat::euler(0, yaw, 0));
            autoResetTimer = 0;
        }
    }
}
