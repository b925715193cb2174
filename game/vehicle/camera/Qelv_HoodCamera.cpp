/*
 * Ties a jointed hood mount to the vehicle's body on the first frame, and on request turns off
 * that mount's interpolation after a physics step.
 */
#include "game/vehicle/camera/Qelv_HoodCamera.h"

#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

void Qelv_HoodCamera::onFirstFrame() {
    auto* joint = get<vl::SixAxisJoint>();
    // A mount without a joint, or with one already connected, is left as it is.
    if (!joint || joint->connectedBody()) return;
    auto* root = CarController();
    if (auto* body = root ? root->Rigid() : nullptr) {
        joint->setConnectedBody(body);
        return;
    }
    world().log().error(
        "Hood camera of the " + transform().root().entity().name() +
        " has configurable joint with no connected body! Disabling rigid and joint of the camera.");
    world().destroy(*joint);
    if (auto* body = get<vl::RigidBody>()) world().destroy(*body);
}

void Qelv_HoodCamera::FixShake() {
    if (get<vl::RigidBody>()) startRoutine(FixShakeRoutine());
}

vl::Routine Qelv_HoodCamera::FixShakeRoutine() {
    co_await vl::NextPhysicsStep{};
    // Looked up again because the body may have been destroyed during the wait.
    if (auto* body = get<vl::RigidBody>()) body->setInterpolation(vl::BodyInterpolation::None);
}
