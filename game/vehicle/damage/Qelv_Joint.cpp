/*
 * Copies a joint's values and its part's local pose and parent into plain fields, and writes them
 * back on demand. GetProperties has to run first, while the part still sits in its place on the
 * car; until then the fields hold only defaults. ApplyMotions restores just the six motions, which
 * is enough to loosen a part still attached.
 */
#include "game/vehicle/damage/Qelv_Joint.h"

#include "engine/core/Entity.h"

using A = vl::SixAxisJoint;

void Qelv_Joint::GetProperties(vl::SixAxisJoint& joint) {
    connectedBody = vl::refTo(joint.connectedBody());
    anchor = joint.anchor();
    axis = joint.axis();
    jointMotionX = joint.motion(A::X);
    jointMotionY = joint.motion(A::Y);
    jointMotionZ = joint.motion(A::Z);
    jointMotionAngularX = joint.motion(A::AngularX);
    jointMotionAngularY = joint.motion(A::AngularY);
    jointMotionAngularZ = joint.motion(A::AngularZ);
    linearLimit = joint.linearLimit();
    lowAngularXLimit = joint.lowAngularXLimit();
    highAngularXLimit = joint.highAngularXLimit();
    angularYLimit = joint.angularYLimit();
    angularZLimit = joint.angularZLimit();
    auto& t = joint.entity().transform();
    orgLocalPosition = t.localPosition();
    orgLocalRotation = t.localRotation();
    orgParent = vl::refTo(joint.entity().parent());
}

void Qelv_Joint::ApplyMotions(vl::SixAxisJoint& joint) const {
    joint.setMotion(A::X, jointMotionX);
    joint.setMotion(A::Y, jointMotionY);
    joint.setMotion(A::Z, jointMotionZ);
    joint.setMotion(A::AngularX, jointMotionAngularX);
    joint.setMotion(A::AngularY, jointMotionAngularY);
    joint.setMotion(A::AngularZ, jointMotionAngularZ);
}

void Qelv_Joint::SetProperties(vl::SixAxisJoint& joint) {
    auto& e = joint.entity();
    // The parent comes first because the saved pose is local: it only means the right place under
    // that parent.
    e.setParent(orgParent.get(), false);
    e.transform().setLocalPose(orgLocalPosition, orgLocalRotation);
    joint.setConnectedBody(connectedBody.get());
    joint.setAnchor(anchor);
    joint.setAxis(axis);
    // Leaves the joint with its loose motions, so a caller that wants the part held firmly must
    // lock it afterwards, as the part's repair does.
    ApplyMotions(joint);
    joint.setLinearLimit(linearLimit);
    joint.setAngularXLimits(lowAngularXLimit, highAngularXLimit);
    joint.setAngularYLimit(angularYLimit);
    joint.setAngularZLimit(angularZLimit);
}
