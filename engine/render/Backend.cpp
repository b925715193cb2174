#include "engine/render/Backend.h"

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

#include <algorithm>
#include <fstream>

namespace vl {
namespace {

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(std::shared_ptr<Render> render) : render_(std::move(render)) {}
    void onFrameEnd(World& world) override { render_->backend().present(world); }

private:
    std::shared_ptr<Render> render_;
};

unsigned char channel(float v) {
    return static_cast<unsigned char>(math::clamp01(v) * 255.0f + 0.5f);
}

// A binary PPM of one colour; small frames keep headless runs cheap.
bool writePlainImage(const std::filesystem::path& path, int w, int h, Color c) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "P6\n" << w << " " << h << "\n255\n";
    const char px[3] = {static_cast<char>(channel(c.r)), static_cast<char>(channel(c.g)),
                        static_cast<char>(channel(c.b))};
    for (long i = 0; i < static_cast<long>(w) * h; ++i)
        out.write(px, 3);
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

Render& Render::of(World& world) {
    if (auto* r = world.services().get<Render>()) return *r;
    auto r = std::make_shared<Render>();
    world.services().put<Render>(r);
    world.addSystem(std::make_shared<RenderSystem>(r));
    return *r;
}

void HeadlessRenderBackend::present(World& world) {
    ++frames_;
    auto& screen = Screen::of(world);
    const Camera* cam = Camera::main(world);
    const Color bg = cam ? cam->background : Color::black();
    for (auto& shot : Graphics::of(world).screenshots()) {
        if (shot.done || shot.failed) continue;
        // capped so a huge super-size request cannot fill the disk
        const int w = std::min(screen.width * shot.superSize, 4096);
        const int h = std::min(screen.height * shot.superSize, 4096);
        if (writePlainImage(shot.path, std::max(w, 1), std::max(h, 1), bg)) {
            shot.done = true;
        } else {
            shot.failed = true;
            world.log().error("screenshot not saved: cannot write " + shot.path.string());
        }
    }
}

} // namespace vl
