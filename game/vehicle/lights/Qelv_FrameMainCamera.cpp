/*
 * Keeps one cache in the world's statics and answers from it while the frame number matches.
 */
#include "game/vehicle/lights/Qelv_FrameMainCamera.h"

#include "engine/core/World.h"

vl::Camera* Qelv_FrameMainCamera::Of(vl::World& world) {
    return world.statics().obtain<Qelv_FrameMainCamera>().Find(world);
}

vl::Camera* Qelv_FrameMainCamera::Find(vl::World& world) {
    const std::int64_t frame = world.clock().frameCount();
    if (frame == _frame)
        if (auto* known = _camera.get(); known && known->enabled() && known->entity().activeInHierarchy() &&
                                         known->entity().hasTag("MainCamera"))
            return known;
    auto* found = vl::Camera::main(world);
    // Frame and camera are stored together; after a miss the reference is empty, so a matching
    // frame number alone does not count as a hit.
    _frame = frame;
    _camera = vl::refTo(found);
    return found;
}
