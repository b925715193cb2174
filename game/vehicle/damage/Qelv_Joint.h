#pragma once
// The remembered set-up of a detachable part's joint and of the part's place on the car, so
// that a repair can put a fallen part back exactly as it was.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"

class Qelv_Joint {
public:
    vl::Ref<vl::RigidBody> connectedBody;
    vl::Vec3 anchor, axis;
    vl::JointMotion jointMotionAngularX = vl::JointMotion::Locked,
                    jointMotionAngularY = vl::JointMotion::Locked,
                    jointMotionAngularZ = vl::JointMotion::Locked, jointMotionX = vl::JointMotion::Locked,
                    jointMotionY = vl::JointMotion::Locked, jointMotionZ = vl::JointMotion::Locked;
    float linearLimit = 0, lowAngularXLimit = 0, highAngularXLimit = 0, angularYLimit = 0, angularZLimit = 0;
    vl::Vec3 orgLocalPosition;
    vl::Quat orgLocalRotation = vl::Quat::identity();
    vl::Ref<vl::Entity> orgParent;

    // Puts the part back under its parent at its place and restores the joint's values.
    void SetProperties(vl::SixAxisJoint& joint);
    // Reads the joint's values and the part's place.
    void GetProperties(vl::SixAxisJoint& joint);
    // Restores the remembered motions (a loose part).
    void ApplyMotions(vl::SixAxisJoint& joint) const;
    static void LockPart(vl::SixAxisJoint& joint) { joint.setAllMotions(vl::JointMotion::Locked); }
    static void LoosePart(vl::SixAxisJoint& joint) { joint.setAllMotions(vl::JointMotion::Free); }
};
