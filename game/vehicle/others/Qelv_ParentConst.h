#pragma once
// Wraps the follow constraint on its object (found, or added, on first use).
#include "engine/core/FollowConstraint.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_ParentConst : public Qelv_GenericComponent {
public:
    vl::Ref<vl::FollowConstraint> parentConstraint;

    vl::FollowConstraint* ParentConstraint();
    // Moves every child of this object to the object's parent (world poses kept), then destroys
    // the object.
    void Restore();
};
