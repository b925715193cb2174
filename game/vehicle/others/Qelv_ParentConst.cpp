/*
 * Gives an object its follow constraint on demand and can dissolve the object again.
 */
#include "game/vehicle/others/Qelv_ParentConst.h"

#include "engine/core/World.h"

vl::FollowConstraint* Qelv_ParentConst::ParentConstraint() {
    if (auto* c = parentConstraint.get()) return c;
    auto* c = get<vl::FollowConstraint>();
    if (!c) c = &entity().add<vl::FollowConstraint>();
    parentConstraint = vl::refTo(c);
    return c;
}

void Qelv_ParentConst::Restore() {
    vl::Transform* parent = transform().parent();
    // Taken before the loop, because each setParent changes this object's children.
    const auto children = transform().children();
    for (auto* child : children)
        child->setParent(parent, true);
    world().destroy(entity());
}
