#pragma once
// The object a car's leaning body parts sit below; the parts listed here follow it through
// follow constraints instead (editor tools: the game calls none of these).
#include "engine/core/Ref.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"

#include <vector>

class Qelv_Component;

class Qelv_BodyTilt_Anchor : public Qelv_GenericComponent {
public:
    std::vector<vl::Ref<vl::Entity>> targetTransforms;
    std::vector<vl::Ref<Qelv_Component>> targetComponents;

    // Each returns whether the list changed (an entry already present is not added twice).
    bool AddTarget(vl::Entity& target);
    bool RemoveTarget(vl::Entity& target);
    bool AddComponentTarget(Qelv_Component& target);
    bool RemoveComponentTarget(Qelv_Component& target);
    // New empty lists; returns false.
    bool ClearTargets();
    // Gives every target without one a follow constraint on this anchor; true when it made one.
    bool CheckParentConsts();
};
