#pragma once
// The world's UI: pointer routing and screen-space helpers.
//
// A pointer event is hit-tested against the graphics of every active canvas: screen-space
// canvases first (higher sort order on top), then world-space ones through their camera;
// within a canvas, later in the hierarchy draws on top. Visuals under a group that does not
// block the pointer are passed through. The event goes to the first handler of its kind on
// the topmost graphic's entity or its parents. A drag, the release and the click follow the
// widget that got the down; a click needs the release over that same widget.
//
// The UI system feeds the mouse (pointer -1) and touches (their ids) from the input devices
// each frame; tests may call pointerDown/Move/Up directly instead. It also types the
// keyboard's text input (and its erasures) into the focused text field, and ends that field's
// edit on Enter; a pointer press anywhere but on the focused field ends its edit too.
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"

#include <map>
#include <optional>

namespace vl::ui {

class Ui {
public:
    explicit Ui(World& world) : world_(world) {}
    static Ui& of(World& world);

    // Pixels of movement after which a press becomes a drag.
    float dragThreshold = 5;
    // Reads the mouse and touches from the input devices each frame.
    bool readsInputDevices = true;

    void pointerDown(int id, Vec2 screen);
    void pointerMove(int id, Vec2 screen);
    void pointerUp(int id, Vec2 screen);

    // The topmost graphic under a screen point, or null.
    Visual* hitTest(Vec2 screen) const;
    // True when the pointer is over any graphic (the game ignores world clicks then).
    bool isPointerOverUi(int id = -1) const;

    // Driven by the UI system.
    void update();

private:
    struct PointerState {
        Vec2 position{}, pressPosition{};
        Ref<Entity> pressed;  // got the down
        Ref<Entity> clickOn;  // handler of the click
        Ref<Entity> dragging; // handler of the drag, once dragging
        Ref<Entity> hovered;  // handler of enter / exit
        bool down = false, isDragging = false;
    };
    void deliver(Entity* start, PointerEventType type, const PointerEvent& e, bool bubble = true);
    void editField(TextField& field, std::string_view typed, bool enter);
    void endEditsOutside(Entity* pressed);
    Entity* handlerFor(Entity* start, PointerEventType type) const;
    void hover(PointerState& s, int id, Vec2 screen);
    PointerEvent event(int id, PointerEventType type, const PointerState& s, Vec2 delta) const;

    // Visuals in hit order (topmost first), rebuilt when the frame or the component count
    // changes or an entry has been destroyed; activity is checked live, so showing or hiding
    // within a frame is seen at once (a change of draw order by reparenting shows next frame).
    // weak: an immediate destroy within the frame leaves no dangling entry
    struct Candidate {
        Ref<Component> graphic, rect;
    };
    struct CanvasCandidates {
        Ref<Component> canvas;
        std::vector<Candidate> graphics; // topmost first
    };
    std::vector<CanvasCandidates>& candidates() const;
    Visual* hitTestCached(Vec2 screen, bool& stale) const;

    World& world_;
    mutable std::vector<CanvasCandidates> candidates_;
    mutable std::int64_t candidatesFrame_ = -1;
    mutable std::size_t candidatesComponents_ = 0;
    std::map<int, PointerState> pointers_;
    int screenW_ = 0, screenH_ = 0;
};

// A world point seen through a camera, in screen pixels (z: distance in front).
inline Vec3 worldToScreen(const Camera& camera, Vec3 world) {
    return camera.worldToScreen(world);
}
inline Ray rayThrough(const Camera& camera, Vec2 screen) {
    return camera.rayThrough(screen);
}

} // namespace vl::ui
