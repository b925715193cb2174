/*
 * Places a brake caliper by driving a pivot object between it and the wheel. onCreated builds the
 * pivot once, and onLateFrame rewrites its pose from the wheel model and the physics wheel. The
 * caliper keeps its own offset below the pivot.
 */
#include "game/vehicle/others/Qelv_Caliper.h"

#include "engine/core/World.h"
#include "engine/physics/Wheel.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

void Qelv_Caliper::onCreated() {
    auto* wheel = wheelCollider.get();
    if (!wheel) {
        world().log().error("WheelCollider is not selected for this caliper named " + entity().name());
        setEnabled(false);
        return;
    }
    vl::Entity& mount = wheel->WheelCollider() ? wheel->WheelCollider()->entity() : wheel->entity();
    auto& pivot = world().createEntity("Pivot_" + entity().name(), &mount);
    pivot.transform().setLocalPose(vl::Vec3::zero(), vl::Quat::identity());
    // The world pose is kept, so the caliper stays where it was modelled and only its parent
    // changes.
    transform().setParent(&pivot.transform(), true);
    defLocalRotation = pivot.transform().localRotation();
    newPivot = pivot.ref();
}

void Qelv_Caliper::onLateFrame() {
    auto* wheel = wheelCollider.get();
    auto* pivot = newPivot.get();
    if (!wheel || !pivot) return;
    auto* model = wheel->wheelModel.get();
    auto* physics = wheel->WheelCollider();
    if (!model || !physics) return;
    // Caster and camber are mirrored on the left, where local x is negative; the steer angle is
    // not.
    const float side = wheel->transform().localPosition().x < 0 ? -1.0f : 1.0f;
    auto& t = pivot->transform();
    t.setPosition(model->transform().position());
    // Raised by half the suspension distance along the parent's up axis: 0.2 gives 0.1.
    t.setLocalPosition(t.localPosition() + vl::Vec3::up() * (physics->suspensionDistance() * 0.5f));
    t.setLocalRotation(defLocalRotation *
                       vl::Quat::euler(side * wheel->caster, physics->steerAngle(), side * wheel->camber));
}
