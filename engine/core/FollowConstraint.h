#pragma once
// Keeps an entity at a fixed pose relative to one or more source entities, without being their
// child: each late frame the entity's world pose becomes the weighted blend of the sources'
// poses, each carried by the offset the entity had from that source when the constraint was
// activated. Sources with no weight, or gone, are left out; with none left the entity stays put.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <vector>

namespace vl {

class Entity;

class FollowConstraint : public Copyable<FollowConstraint> {
public:
    struct Source {
        Ref<Entity> entity;
        float weight = 1;
        // The followed entity's offset from this source, taken by activate().
        Vec3 positionOffset = Vec3::zero();
        Quat rotationOffset = Quat::identity();
    };

    const std::vector<Source>& sources() const { return sources_; }
    void addSource(Entity& source, float weight = 1);
    void clearSources() { sources_.clear(); }

    bool active() const { return active_; }
    // Takes the current offsets from every source and starts following.
    void activate();
    void deactivate() { active_ = false; }

    // Moves the entity to the blended pose now (the late-frame step).
    void apply();

protected:
    void onLateFrame() override { apply(); }

private:
    std::vector<Source> sources_;
    bool active_ = false;
};

} // namespace vl
