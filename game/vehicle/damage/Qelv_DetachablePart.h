#pragma once
// A body part (hood, trunk, door, bumper) held by a six-axis joint: hits take its strength;
// at `loosePoint` the joint takes its remembered (loose) motions, at `detachPoint` the part
// falls off and is hidden `deactiveAfterSeconds` later. A repair puts it back.
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/damage/Qelv_Joint.h"

#include <vector>

class Qelv_DetachablePart : public Qelv_Component {
public:
    enum class DetachablePartType { Hood = 0, Trunk = 1, Door = 2, Bumper_F = 3, Bumper_R = 4, Other = 5 };

    vl::Ref<vl::SixAxisJoint> joint;
    vl::Ref<vl::RigidBody> rigid;
    Qelv_Joint jointProperties;
    vl::Ref<vl::Entity> COM;
    std::vector<vl::Collider*> partColliders;
    DetachablePartType partType = DetachablePartType::Hood;
    bool lockAtStart = true;
    float strength = 100, orgStrength = 100;
    bool isDetachable = true;
    bool broken = false;
    int loosePoint = 50, detachPoint = 0;
    float deactiveAfterSeconds = 5;
    vl::Vec3 addTorqueAfterLoose;

    // The joint and body on the same object, found once.
    vl::SixAxisJoint* Joint();
    vl::RigidBody* Rigid();
    void OnCollision(float force);
    void OnRepair();
    void VehicleFrame() override;

protected:
    void onCreated() override;

private:
    void CheckJoint();
    vl::Routine InterpolationOverTwoSteps();
};
