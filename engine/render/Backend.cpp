/*
 * Links a world to its render backend. The first lookup of Render creates it, stores it in the
 * world's services and registers a system that calls the backend's present at each frame end. The
 * headless present counts the frame, then writes a plain image for each pending screenshot request
 * and marks it done or failed.
 */
#include "engine/render/Backend.h"

#include "engine/render/Camera.h"
#include "engine/render/FrameSettings.h"
#include "engine/render/ImageFile.h"

#include <algorithm>

namespace vl {
namespace {

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(std::shared_ptr<Render> render) : render_(std::move(render)) {}
    void onFrameEnd(World& world) override { render_->backend().present(world); }

private:
    std::shared_ptr<Render> render_;
};

// A picture of one colour; small frames keep headless runs cheap.
bool writePlainImage(const std::filesystem::path& path, int w, int h, Color c, std::string& error) {
    ImagePixels img{w, h, 3, {}};
    img.data.resize(static_cast<std::size_t>(w) * h * 3);
    const std::uint8_t px[3] = {toByte(c.r), toByte(c.g), toByte(c.b)};
    for (std::size_t i = 0; i < img.data.size(); ++i)
        img.data[i] = px[i % 3];
    return writeImageFile(path, img, error);
}

} // namespace

Render& Render::of(World& world) {
    if (auto* r = world.services().get<Render>()) return *r;
    // The service and the system share this one object, and the system asks it for the backend
    // every frame, so a later setBackend takes effect at the next frame end.
    auto r = std::make_shared<Render>();
    world.services().put<Render>(r);
    world.addSystem(std::make_shared<RenderSystem>(r));
    return *r;
}

void HeadlessRenderBackend::present(World& world) {
    ++frames_;
    auto& screen = Display::of(world);
    const Camera* cam = Camera::main(world);
    const Color bg = cam ? cam->background : Color::black();
    for (auto& shot : FrameSettings::of(world).screenshots()) {
        if (shot.done || shot.failed) continue;
        // capped so a huge super-size request cannot fill the disk
        const int w = std::min(screen.width * shot.superSize, 4096);
        // Each side is capped separately, so the shape can change: 1280x720 at superSize 4 gives
        // 4096x2880, not 5120x2880.
        const int h = std::min(screen.height * shot.superSize, 4096);
        std::string error;
        // At least 1x1, because writeImageFile rejects an image without pixels.
        if (writePlainImage(shot.path, std::max(w, 1), std::max(h, 1), bg, error)) {
            shot.done = true;
        } else {
            shot.failed = true;
            world.log().error("screenshot not saved: " + error);
        }
    }
}

} // namespace vl
