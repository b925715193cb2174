#pragma once
// A joint with six degrees of freedom between the body on this entity and a connected body
// (or the world). Each of the three linear and three angular axes is locked, limited or
// free. The joint frame: origin at `anchor` and x along `axis` (both in this body's entity
// frame), y along `secondaryAxis` made orthogonal; the frame is fixed on the connected body
// (or in the world) where it stood when the joint was built. Limits: a linear limit of l lets
// each limited linear axis move in [−l, l] metres; angular x moves in [lowAngularX,
// highAngularX] degrees, y in [−angularY, angularY], z in [−angularZ, angularZ].
//
// Break: when the constraint impulse of a step exceeds breakForce × dt (or breakTorque ×
// dt) the joint breaks: it stops acting, broken() turns true and `onBreak` fires once.
// Destroying or disabling the component removes the joint. Changing any setting rebuilds it
// before the next step (keeping the reference frame it had).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsLink.h"

#include <array>
#include <limits>

namespace vl {

class RigidBody;

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

class SixAxisJoint : public Copyable<SixAxisJoint> {
public:
    enum Axis { X = 0, Y = 1, Z = 2, AngularX = 3, AngularY = 4, AngularZ = 5 };

    SixAxisJoint() = default;
    SixAxisJoint(const SixAxisJoint& o);

    RigidBody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(RigidBody* body); // null: attached to the world
    Vec3 anchor() const { return anchor_; }
    void setAnchor(Vec3 local);
    Vec3 axis() const { return axis_; }
    void setAxis(Vec3 local);
    Vec3 secondaryAxis() const { return secondaryAxis_; }
    void setSecondaryAxis(Vec3 local);

    JointMotion motion(Axis a) const { return motion_[a]; }
    void setMotion(Axis a, JointMotion m);
    void setAllMotions(JointMotion m);
    float linearLimit() const { return linearLimit_; }
    void setLinearLimit(float metres);
    float lowAngularXLimit() const { return lowAngularX_; }
    float highAngularXLimit() const { return highAngularX_; }
    void setAngularXLimits(float lowDegrees, float highDegrees);
    float angularYLimit() const { return angularY_; }
    void setAngularYLimit(float degrees);
    float angularZLimit() const { return angularZ_; }
    void setAngularZLimit(float degrees);

    // Scales applied to the two bodies' masses as this joint sees them (kept as data: the
    // solver treats both as 1).
    float massScale() const { return massScale_; }
    void setMassScale(float s) { massScale_ = s; }
    float connectedMassScale() const { return connectedMassScale_; }
    void setConnectedMassScale(float s) { connectedMassScale_ = s; }

    float breakForce() const { return breakForce_; }
    void setBreakForce(float newtons);
    float breakTorque() const { return breakTorque_; }
    void setBreakTorque(float newtonMetres);
    bool broken() const { return broken_; }
    // Clears a break: the joint is rebuilt where the body now stands and acts again.
    void repair();
    Event<SixAxisJoint&> onBreak;

    bool inWorld() const { return link_.state != nullptr && !link_.world.expired(); }

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsWorld;
    void changed();
    Ref<RigidBody> connected_;
    Vec3 anchor_;
    Vec3 axis_ = Vec3::right();
    Vec3 secondaryAxis_ = Vec3::up();
    std::array<JointMotion, 6> motion_{JointMotion::Free, JointMotion::Free, JointMotion::Free,
                                       JointMotion::Free, JointMotion::Free, JointMotion::Free};
    float linearLimit_ = 0;
    float lowAngularX_ = 0, highAngularX_ = 0, angularY_ = 0, angularZ_ = 0;
    float massScale_ = 1, connectedMassScale_ = 1;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool broken_ = false;
    PhysicsLink<detail::JointState> link_;
};

} // namespace vl
