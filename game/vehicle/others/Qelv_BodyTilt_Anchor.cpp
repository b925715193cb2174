/*
 * Keeps the lists of objects that lean with the body and ties them to this anchor. Targets are
 * only recorded when added; CheckParentConsts does the linking, and can be called repeatedly
 * because it skips targets already linked. Components get a constraint on their own entity, while
 * plain entities are placed below a new holder that carries the constraint.
 */
#include "game/vehicle/others/Qelv_BodyTilt_Anchor.h"

#include "engine/core/FollowConstraint.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/base/Qelv_Component.h"
#include "game/vehicle/damage/Qelv_DetachablePart.h"
#include "game/vehicle/others/Qelv_ParentConst.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <algorithm>

namespace {
// Returns false for a duplicate, leaving the list as it was.
template <class T> bool addOnce(std::vector<vl::Ref<T>>& list, T& item) {
    const auto ref = vl::refTo(&item);
    if (std::find(list.begin(), list.end(), ref) != list.end()) return false;
    list.push_back(ref);
    return true;
}
template <class T> bool removeFrom(std::vector<vl::Ref<T>>& list, T& item) {
    return std::erase(list, vl::refTo(&item)) > 0;
}
} // namespace

bool Qelv_BodyTilt_Anchor::AddTarget(vl::Entity& target) {
    return addOnce(targetTransforms, target);
}
bool Qelv_BodyTilt_Anchor::RemoveTarget(vl::Entity& target) {
    return removeFrom(targetTransforms, target);
}
bool Qelv_BodyTilt_Anchor::AddComponentTarget(Qelv_Component& target) {
    return addOnce(targetComponents, target);
}
bool Qelv_BodyTilt_Anchor::RemoveComponentTarget(Qelv_Component& target) {
    return removeFrom(targetComponents, target);
}

// Empties the lists only; constraints and holders already created stay in the scene.
bool Qelv_BodyTilt_Anchor::ClearTargets() {
    targetTransforms = {};
    targetComponents = {};
    return false;
}

// Returns true when at least one link was made, so a second call with the same linked targets
// returns false.
bool Qelv_BodyTilt_Anchor::CheckParentConsts() {
    bool created = false;
    auto follow = [this](Qelv_ParentConst& pc) {
        auto* c = pc.ParentConstraint();
        // Old sources are dropped first, leaving this anchor as the single source with full
        // weight.
        c->clearSources();
        c->addSource(entity(), 1);
        c->activate();
    };
    for (auto& ref : targetComponents) {
        auto* target = ref.get();
        if (!target || target->get<Qelv_ParentConst>()) continue;
        follow(target->entity().add<Qelv_ParentConst>());
        created = true;
    }
    auto* root = findInParents<Qelv_CarController>(true);
    for (auto& ref : targetTransforms) {
        vl::Entity* target = ref.get();
        if (!target || !root) continue;
        vl::Transform* formerParent = target->transform().parent();
        // A parent with Qelv_ParentConst is the holder from an earlier call; without this test
        // each call would nest the target one holder deeper.
        if (formerParent && formerParent->entity().get<Qelv_ParentConst>()) continue;
        auto& holder = world().createEntity("ParentConstraint_" + target->name());
        // The order matters: the zero local pose is relative to the current parent, so it must be
        // set while the holder is under the car's root, before it moves to the target's former
        // parent.
        holder.transform().setParent(&root->transform(), true);
        holder.transform().setLocalPose(vl::Vec3::zero(), vl::Quat::identity());
        holder.transform().setParent(formerParent, true);
        target->transform().setParent(&holder.transform(), true);
        follow(holder.add<Qelv_ParentConst>());
        auto& body = holder.add<vl::RigidBody>();
        body.setInterpolation(vl::BodyInterpolation::Interpolate);
        auto& joint = holder.add<vl::SixAxisJoint>();
        joint.setAllMotions(vl::JointMotion::Locked);
        joint.setConnectedMassScale(0);
        // With all motions locked, this joint ties the holder's body to the car's.
        joint.setConnectedBody(root->Rigid());
        if (auto* part = target->get<Qelv_DetachablePart>()) {
            if (auto* settings = QelvSettings())
                holder.setLayerRecursively(world().layers().indexOf(settings->QelvDetachablePartLayer));
            // A detachable part's own joint is connected to the holder's body, so the part hangs
            // from the leaning holder until it comes off.
            if (auto* partJoint = part->Joint()) {
                partJoint->setConnectedBody(&body);
                partJoint->setConnectedMassScale(0);
            }
            if (auto* partBody = part->Rigid()) partBody->setInterpolation(vl::BodyInterpolation::None);
        }
        created = true;
    }
    return created;
}
