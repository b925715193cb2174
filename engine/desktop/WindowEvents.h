#pragma once
// Feeds SDL's events into a world each frame: keys, typed text and erasures, mouse (pixels, origin
// bottom-left), wheel, touches, game controllers through SDL's controller mapping (sticks with up positive,
// triggers 0..1), window focus and size, and the close button. Focus goes to the device
// services' application (and the input drops held keys); closing asks the application to quit;
// the drawable size becomes the display size that the UI lays out against.
#include "engine/core/World.h"
#include "engine/input/Devices.h"

#include <cstdint>
#include <map>
#include <optional>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace vl::desktop {

class DesktopWindow;

// SDL scancodes and controller buttons in the engine's terms (empty for those it has none of).
std::optional<Key> keyFromScancode(int scancode);
std::optional<PadButton> padButtonFromController(int button);

class WindowEvents {
public:
    // window may be null (events only, e.g. injected by tests).
    WindowEvents(World& world, DesktopWindow* window);
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    // Drains SDL's queue into the world; call once per frame before World::tick.
    void pump();
    // One event, as pump() handles it.
    void handle(const SDL_Event& event);
    // Opens controllers that SDL already knows (those attached before start-up).
    void openAttachedControllers();
    std::size_t controllerCount() const { return pads_.size(); }

private:
    void addController(int deviceIndex);
    void removeController(std::int32_t instanceId);
    void resize(int w, int h);
    int touchId(std::int64_t finger);
    Gamepad* pad(std::int32_t instanceId);

    World& world_;
    DesktopWindow* window_;
    struct Controller {
        SDL_GameController* handle = nullptr;
        Vec2 sticks[2]{}; // raw axes, so that clamping one stick's length never drifts an axis
    };
    std::map<std::int32_t, Controller> pads_; // by joystick instance id, in attach order
    std::map<std::int64_t, int> touches_;
    int nextTouch_ = 0;
};

} // namespace vl::desktop
