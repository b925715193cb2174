/*
 * Looks up frame settings in the world's services and lighting in the scene's, and keeps stored
 * quality levels and super-size factors in range.
 */
#include "engine/render/FrameSettings.h"

#include "engine/core/World.h"

namespace vl {

FrameSettings& FrameSettings::of(World& world) {
    return world.services().obtain<FrameSettings>();
}

void FrameSettings::setQualityLevel(int level) {
    quality_ = math::clamp(level, 0, levelCount - 1);
}

void FrameSettings::requestScreenshot(std::filesystem::path path, int superSize) {
    // A factor of 0 or -2 is stored as 1.
    screenshots_.push_back({std::move(path), superSize < 1 ? 1 : superSize});
}

SceneLighting& SceneLighting::of(Scene& scene) {
    return scene.services().obtain<SceneLighting>();
}

} // namespace vl
