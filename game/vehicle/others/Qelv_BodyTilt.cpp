/*
 * Turns the wheels' sideways slip into a lean of the body. The physics step only computes
 * currentAngle; the frame step turns the anchor towards it, so the motion follows the frame rate
 * while the angle follows physics. Anchor() supplies the object both VehicleFrame and Reload
 * rotate, and moves it to the centre of mass on each call.
 */
#include "game/vehicle/others/Qelv_BodyTilt.h"

#include "engine/core/World.h"
#include "game/vehicle/others/Qelv_BodyTilt_Anchor.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <algorithm>
#include <cmath>

bool Qelv_BodyTilt::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetBodyTilt(this);
    return true;
}

Qelv_BodyTilt_Anchor* Qelv_BodyTilt::Anchor() {
    if (!_anchor) {
        if (auto* found = entity().findInChildren<Qelv_BodyTilt_Anchor>(true)) {
            _anchor = vl::refTo(found);
        } else {
            auto& e = world().createEntity("Qelv_BodyTilt_Anchor", &entity());
            e.transform().setLocalPose(vl::Vec3::zero(), vl::Quat::identity());
            _anchor = vl::refTo(&e.add<Qelv_BodyTilt_Anchor>());
        }
    }
    auto* anchor = _anchor.get();
    if (auto* root = CarController(); root && root->AeroDynamics())
        if (auto* com = root->AeroDynamics()->COM())
            anchor->transform().setPosition(com->transform().position());
    return anchor;
}

void Qelv_BodyTilt::VehiclePhysicsStep() {
    auto* root = CarController();
    if (!root) return;
    const auto& wheels = root->AllWheelColliders();
    float sum = 0;
    // The signed slips are averaged, so wheels sliding in opposite directions cancel out.
    for (auto* w : wheels)
        sum += w->wheelSlipAmountSideways;
    acceleration = wheels.empty() ? 0 : sum / static_cast<float>(wheels.size());
    const float a = -2 * acceleration;
    // With a multiplier of 1, a mean slip of 0.5 gives -1 degree, and 1.5 gives -3, held at -2.
    // NaN passes through std::clamp unchanged, hence the test after it.
    float roll = std::clamp(a * tiltMultiplier, -maxTiltAngle, maxTiltAngle);
    if (std::isnan(roll)) roll = 0;
    currentAngle = {roll, 0};
}

void Qelv_BodyTilt::VehicleFrame() {
    rotation = vl::Quat::euler(currentAngle.y, 0, currentAngle.x);
    auto& t = Anchor()->transform();
    // The blend depends on frame time: 0.02 s covers a tenth of the remaining turn.
    t.setLocalRotation(vl::slerp(t.localRotation(), rotation, world().clock().deltaTime() * 5));
}

void Qelv_BodyTilt::Reload() {
    currentAngle = vl::Vec2::zero();
    rotation = vl::Quat::identity();
    if (!CarController()) return;
    Anchor()->transform().setLocalRotation(vl::Quat::identity());
}
