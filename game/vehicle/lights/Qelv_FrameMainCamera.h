#pragma once
// The world's main camera, found once per frame for every light that asks: the lights of all
// the cars share one search of the scene instead of each searching it on its own. A camera found
// earlier in the frame is kept while it still qualifies (active, enabled, tagged "MainCamera");
// a miss is never kept, so the next question searches again.
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

#include <cstdint>

namespace vl {
class World;
}

class Qelv_FrameMainCamera {
public:
    static vl::Camera* Of(vl::World& world);

private:
    vl::Camera* Find(vl::World& world);

    std::int64_t _frame = -1;
    vl::Ref<vl::Camera> _camera;
};
