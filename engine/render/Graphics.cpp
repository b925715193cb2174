/*
 * Looks up graphics settings per world and lighting per scene, and limits the values that setters
 * store.
 */
#include "engine/render/Graphics.h"

#include "engine/core/World.h"

namespace vl {

Graphics& Graphics::of(World& world) {
    return world.services().obtain<Graphics>();
}

void Graphics::setQualityLevel(int level) {
    // qualityName indexes the name list with this value unchecked, so it must stay in range: 9
    // becomes 3.
    quality_ = math::clamp(level, 0, levelCount - 1);
}

void Graphics::requestScreenshot(std::filesystem::path path, int superSize) {
    screenshots_.push_back({std::move(path), superSize < 1 ? 1 : superSize});
}

SceneLighting& SceneLighting::of(Scene& scene) {
    return scene.services().obtain<SceneLighting>();
}

} // namespace vl
