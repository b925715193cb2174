#pragma once
// A brake caliper that follows its wheel's position, steering, camber and caster but not its
// spin: at creation it moves below a new pivot "Pivot_<name>" under the wheel's physics wheel,
// and after every frame the pivot is placed at the wheel model.
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_WheelCollider;

class Qelv_Caliper : public Qelv_GenericComponent {
public:
    vl::Ref<Qelv_WheelCollider> wheelCollider;
    vl::Ref<vl::Entity> newPivot;
    vl::Quat defLocalRotation = vl::Quat::identity();

protected:
    void onCreated() override;
    void onLateFrame() override;
};
