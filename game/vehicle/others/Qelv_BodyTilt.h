#pragma once
// Leans the car's body with the wheels' mean sideways slip: each physics step sets a roll angle
// within ±maxTiltAngle, and each frame the anchor (the object the leaning body parts sit below)
// turns smoothly towards it. Registers in the vehicle's add-on holder.
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_BodyTilt_Anchor;

class Qelv_BodyTilt : public Qelv_Component {
public:
    vl::Ref<Qelv_BodyTilt_Anchor> _anchor;
    vl::Vec2 currentAngle = vl::Vec2::zero(); // degrees: x roll, y pitch
    vl::Quat rotation = vl::Quat::identity();
    float maxTiltAngle = 2;
    float tiltMultiplier = 1;
    float acceleration = 0; // readout: the mean sideways slip

    // The cached anchor, else the first one below this component, else a new child
    // "Qelv_BodyTilt_Anchor"; placed at the aerodynamics' centre of mass on every call.
    Qelv_BodyTilt_Anchor* Anchor();
    void Reload() override;
    void VehiclePhysicsStep() override;
    void VehicleFrame() override;
    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::AddOn; }

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
