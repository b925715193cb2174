/*
 * Turns SDL events into calls on the world's input, display and device services. pump() drains
 * SDL's queue into handle(), which converts codes, axes and coordinates before it passes them on.
 * Two maps carry what outlives a single event: pads_ leads from an instance id to the open
 * controller and its raw stick axes, touches_ from SDL's finger id to the touch number the engine
 * sees. The order of pads_ is also the order of the input's gamepad list, so a controller has to
 * enter and leave both together.
 */
#include "engine/desktop/WindowEvents.h"

#include "engine/desktop/DesktopWindow.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

namespace vl::desktop {

// Scancodes name physical key positions, so the result does not follow the keyboard layout. The
// three ranges are mapped by offset and need Key to keep its letters, Digit1 to Digit9 and F1 to
// F12 in unbroken runs.
std::optional<Key> keyFromScancode(int sc) {
    // There is no base to add here: Key's letters must start at value 0. SDL_SCANCODE_D minus
    // SDL_SCANCODE_A gives 3, the fourth letter.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    // SDL places 0 after 9, not before 1, so the digit range above cannot cover it.
    case SDL_SCANCODE_0:
        return Key::Digit0;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Enter;
    case SDL_SCANCODE_KP_ENTER:
        return Key::KeypadEnter;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightControl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_UP:
        return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
        return Key::DownArrow;
    case SDL_SCANCODE_LEFT:
        return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return Key::RightArrow;
    default:
        return std::nullopt;
    }
}

// Face buttons are named by position, so SDL's A becomes South. The triggers are absent because
// SDL reports them as axes; handle() sets them from there.
std::optional<PadButton> padButtonFromController(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Select;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return PadButton::LeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return PadButton::RightStickPress;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DpadRight;
    default:
        return std::nullopt;
    }
}

// Takes the window's size at once, so the display is right before any size event arrives. Without
// a window the display keeps its size until an event brings one.
WindowEvents::WindowEvents(World& world, DesktopWindow* window) : world_(world), window_(window) {
    SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    if (window_) {
        resize(window_->drawableWidth(), window_->drawableHeight());
        SDL_StartTextInput(); // typed text reaches the text fields as SDL_TEXTINPUT
    }
}

WindowEvents::~WindowEvents() {
    // The handles must be closed while the controller subsystem is still running, hence before the
    // call below.
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad.handle);
    // SDL counts subsystem starts, so this gives back the constructor's own start and leaves other
    // users of SDL running.
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// The loop runs over device indices, which are positions in SDL's current list and not the
// instance ids that key pads_.
void WindowEvents::openAttachedControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) addController(i);
}

void WindowEvents::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e);
}

void WindowEvents::resize(int w, int h) {
    // A size without area is ignored and the last good one stays, so layout never gets a zero
    // width or height from here.
    if (w <= 0 || h <= 0) return;
    auto& d = Display::of(world_);
    d.width = w;
    d.height = h;
}

// Gives a finger the same small number for as long as it stays down. An unknown finger gets the
// next number, and numbers are not reused: after touches 0 and 1 have ended, the next is 2.
int WindowEvents::touchId(std::int64_t finger) {
    auto it = touches_.find(finger);
    if (it != touches_.end()) return it->second;
    return touches_[finger] = nextTouch_++;
}

// Finds the engine's gamepad by its position in pads_; null for a controller that was never opened
// or has already gone.
Gamepad* WindowEvents::pad(std::int32_t instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return nullptr;
    return Input::of(world_).gamepad(static_cast<std::size_t>(std::distance(pads_.begin(), it)));
}

// Opens the controller and inserts a fresh Gamepad at the matching place in the input's list.
void WindowEvents::addController(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also queues an added event for controllers present at start-up, so one that
    // openAttachedControllers() has opened can turn up again here. An id below 0 means the index
    // is no longer valid.
    if (id < 0 || pads_.count(id)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        world_.log().warning(std::string("game controller not opened: ") + SDL_GetError());
        return;
    }
    pads_.emplace(id, Controller{c, {}});
    // instance ids only grow, so the map's order is the attach order and the pads' index
    auto& devices = Input::of(world_).devices();
    // With ids 0 and 2 already open, a new id 3 gets index 2 and goes to the end of the list.
    const auto index = static_cast<std::size_t>(std::distance(pads_.begin(), pads_.find(id)));
    devices.gamepads.insert(devices.gamepads.begin() +
                                static_cast<std::ptrdiff_t>(std::min(index, devices.gamepads.size())),
                            Gamepad{});
    // SDL may have no name for it, and a null pointer must not reach the string.
    const char* name = SDL_GameControllerName(c);
    world_.log().message(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void WindowEvents::removeController(std::int32_t instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    auto& pads = Input::of(world_).devices().gamepads;
    // The index has to be taken before the map entry is erased, because afterwards the position is
    // lost. Later pads move down by one in both containers.
    const auto index = static_cast<std::size_t>(std::distance(pads_.begin(), it));
    if (index < pads.size()) pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(index));
    SDL_GameControllerClose(it->second.handle);
    pads_.erase(it);
    world_.log().message("game controller disconnected");
}

void WindowEvents::handle(const SDL_Event& e) {
    auto& input = Input::of(world_);
    const auto& display = Display::of(world_);
    // SDL's y grows downward; the engine's screen points have their origin at the bottom-left
    const auto flip = [&](float y) { return static_cast<float>(display.height) - y; };
    // Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so it is held
    // at -1.
    const auto axis = [](Sint16 v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); };
    switch (e.type) {
    case SDL_QUIT: {
        auto& device = Device::of(world_);
        // Going through the application lets the device record the request; a device set without
        // one stops the world directly.
        if (device.application)
            device.application->quit();
        else
            world_.quit();
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // The releases come before the application hears of the loss, so whatever reacts to
            // the focus change finds no key or button held.
            if (!focused) {
                // keys let go while another window has the focus never send their release
                for (int k = 0; k < keyCount; ++k)
                    input.keyboard().release(static_cast<Key>(k));
                for (auto b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
                    input.mouse().release(b);
                input.focusLost();
            }
            if (auto& app = Device::of(world_).application) app->setFocused(focused);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                   e.window.event == SDL_WINDOWEVENT_RESIZED) {
            if (window_)
                resize(window_->drawableWidth(), window_->drawableHeight());
            else
                resize(e.window.data1, e.window.data2);
        }
        break;
    case SDL_TEXTINPUT:
        input.keyboard().typeText(e.text.text);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // text fields erase on every press of backspace, auto-repeats included
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE)
            input.keyboard().eraseCharacter();
        // Repeats stop here, so a held key counts as one press.
        if (e.key.repeat) break;
        if (auto k = keyFromScancode(e.key.keysym.scancode)) {
            if (e.type == SDL_KEYDOWN)
                input.keyboard().press(*k);
            else
                input.keyboard().release(*k);
        }
        break;
    case SDL_MOUSEMOTION:
        // SDL can also report touches as mouse events. They arrive as finger events already, so
        // counting them here would handle one touch twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.mouse().moveTo({static_cast<float>(e.motion.x), flip(static_cast<float>(e.motion.y))});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Side buttons have no counterpart here and leave the switch without moving or pressing
        // anything.
        MouseButton b = MouseButton::Left;
        if (e.button.button == SDL_BUTTON_RIGHT)
            b = MouseButton::Right;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            b = MouseButton::Middle;
        else if (e.button.button != SDL_BUTTON_LEFT)
            break;
        // Moves first, so the press or release happens at the event's own position even if no
        // motion event came before it.
        input.mouse().moveTo({static_cast<float>(e.button.x), flip(static_cast<float>(e.button.y))});
        if (e.type == SDL_MOUSEBUTTONDOWN)
            input.mouse().press(b);
        else
            input.mouse().release(b);
        break;
    }
    case SDL_MOUSEWHEEL:
        input.mouse().scroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // finger positions are 0..1 of the window
        const Vec2 p{e.tfinger.x * static_cast<float>(display.width),
                     (1.0f - e.tfinger.y) * static_cast<float>(display.height)};
        // Both axes are scaled to the display and y is turned over: on a display 800 high, a
        // finger at 0.25 from the top lands at 600.
        const int id = touchId(e.tfinger.fingerId);
        auto& touch = input.touchscreen();
        if (e.type == SDL_FINGERDOWN)
            touch.begin(id, p);
        else if (e.type == SDL_FINGERMOTION)
            touch.move(id, p);
        else {
            // The lift may carry a new position, so the touch is moved there before it ends.
            touch.move(id, p);
            touch.end(id);
            // SDL may use the finger id again; forgetting it makes the next contact a new touch.
            touches_.erase(e.tfinger.fingerId);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For this event SDL's field holds a device index; for the removal below it holds an
        // instance id.
        addController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        removeController(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto* g = pad(e.cbutton.which))
            if (auto b = padButtonFromController(e.cbutton.button))
                g->set(*b, e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (auto* g = pad(e.caxis.which)) {
            // The stick lambda stores one axis and sends the pair, as SDL reports x and y
            // separately. Its lookup in pads_ cannot create an entry, since pad() has just found
            // this id. SDL's y is positive downward, so a stick pushed fully up gives v = -1 and
            // is stored as 1.
            const float v = axis(e.caxis.value);
            const auto stick = [&](PadStick s, bool x) {
                Vec2& raw = pads_[e.caxis.which].sticks[static_cast<int>(s)];
                (x ? raw.x : raw.y) = x ? v : -v;
                g->setStick(s, raw);
            };
            switch (e.caxis.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX:
                stick(PadStick::Left, true);
                break;
            case SDL_CONTROLLER_AXIS_LEFTY:
                stick(PadStick::Left, false);
                break;
            case SDL_CONTROLLER_AXIS_RIGHTX:
                stick(PadStick::Right, true);
                break;
            case SDL_CONTROLLER_AXIS_RIGHTY:
                stick(PadStick::Right, false);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                // A trigger rests at 0 and is not centred like a stick, so values below 0 are cut
                // off.
                g->set(PadButton::LeftTrigger, std::max(0.0f, v));
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                g->set(PadButton::RightTrigger, std::max(0.0f, v));
                break;
            default:
                break;
            }
        }
        break;
    default:
        break;
    }
}

} // namespace vl::desktop
