/*
 * Opens the desktop backends in dependency order and installs them in the world. Without a window
 * the attempt ends, while missing fonts are logged and the renderer gets a null font set.
 * Destruction first points the world back at headless backends, then frees what hung on the
 * window.
 */
#include "engine/desktop/DesktopBackends.h"

#include "engine/render/Camera.h"
#include "engine/ui/TextMetrics.h"

namespace vl::desktop {

std::unique_ptr<DesktopBackends> DesktopBackends::open(World& world, const DesktopOptions& options,
                                                       std::string& error) {
    std::unique_ptr<DesktopBackends> b(new DesktopBackends(world));
    b->window_ = DesktopWindow::open(options.window, error);
    // Returning here still runs the destructor, which installs a headless render backend in the
    // world.
    if (!b->window_) return nullptr;
    b->events_ = std::make_unique<WindowEvents>(world, b->window_.get());
    b->events_->openAttachedControllers();
    std::string fontError;
    b->fonts_ = GlyphFonts::open(options.fontFolder, fontError);
    if (b->fonts_)
        ui::setTextMetrics(world, b->fonts_);
    else
        world.log().error("labels are not drawn: " + fontError);
    b->renderer_ = std::make_shared<GlRenderBackend>(*b->window_, b->fonts_);
    Render::of(world).setBackend(b->renderer_);
    world.log().message("window " + std::to_string(Display::of(world).width) + "x" +
                        std::to_string(Display::of(world).height) + " drawn by " +
                        b->window_->rendererName());
    return b;
}

DesktopBackends::~DesktopBackends() {
    // the world may outlive the window: hand it back to the headless backends first
    Render::of(world_).setBackend(std::make_shared<HeadlessRenderBackend>());
    if (sound_) Audio::of(world_).setBackend(std::make_shared<HeadlessAudioBackend>());
    if (fonts_) ui::setTextMetrics(world_, nullptr);
    renderer_.reset(); // GL objects go while the context still exists
    // The events object was given the raw window pointer, so it goes before the window.
    events_.reset();
    window_.reset();
}

void DesktopBackends::setSound(std::shared_ptr<AudioBackend> sound) {
    sound_ = std::move(sound);
    // Passing null goes back to headless audio.
    Audio::of(world_).setBackend(sound_ ? sound_ : std::make_shared<HeadlessAudioBackend>());
}

} // namespace vl::desktop
