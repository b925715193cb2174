#pragma once
// Per-world graphics settings (quality level, frame rate, screenshot requests) and per-scene
// lighting (sky, ambient, reflections). The backend reads them; headless, nothing is drawn.
#include "engine/math/Color.h"
#include "engine/render/Material.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vl {

class World;
class Scene;

struct ScreenshotRequest {
    std::filesystem::path path;
    int superSize = 1;
    bool done = false;
    bool failed = false;
};

class Graphics {
public:
    static Graphics& of(World& world);

    // Quality levels 0 (lowest) to 3.
    static constexpr int levelCount = 4;
    int qualityLevel() const { return quality_; }
    // Clamped to 0..3.
    void setQualityLevel(int level);
    const std::vector<std::string>& qualityNames() const { return names_; }
    std::string qualityName() const { return names_[static_cast<std::size_t>(quality_)]; }

    // Frames per second to aim for; -1 leaves it to the platform.
    int targetFrameRate = -1;
    int vSyncCount = 0;

    // Asks the backend to save the next frame as an image; requests are kept for reading back.
    void requestScreenshot(std::filesystem::path path, int superSize = 1);
    std::vector<ScreenshotRequest>& screenshots() { return screenshots_; }

private:
    int quality_ = 2;
    std::vector<std::string> names_{"Low", "Medium", "High", "Ultra"};
    std::vector<ScreenshotRequest> screenshots_;
};

// The lighting environment of one scene, kept in the scene's services.
class SceneLighting {
public:
    static SceneLighting& of(Scene& scene);

    std::shared_ptr<Material> skyMaterial;
    Color ambientColor{0.2f, 0.2f, 0.2f, 1};
    float ambientIntensity = 1;
    std::string reflectionCubemap;
    float reflectionIntensity = 1;
    bool fog = false;
    Color fogColor = Color::gray();
    float fogDensity = 0.01f;

    // Recomputes ambient light from the sky (after the sky changes); counted for tests.
    void refreshAmbient() { ++ambientRefreshes_; }
    int ambientRefreshes() const { return ambientRefreshes_; }

private:
    int ambientRefreshes_ = 0;
};

} // namespace vl
