/*
 * Turns mouse, touch and keyboard input into events on widget entities. At each frame start
 * update() refits the canvases if the screen size changed, then feeds the pointers and last the
 * typed text. A pointer call hit-tests the screen point, climbs from the graphic to the nearest
 * entity that handles the event kind, and delivers to its handlers. A press stores its targets per
 * pointer id, and later moves and the release go by those stored targets. Handlers may destroy or
 * reparent entities, so targets are held as weak references and the candidate lists can be rebuilt
 * within a frame.
 */
#include "engine/ui/Ui.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace vl::ui {
namespace {

// Shares ownership of the Ui with the world's services, so the pointer stays valid for as long as
// the system runs.
class UiSystem : public WorldSystem {
public:
    explicit UiSystem(std::shared_ptr<Ui> ui) : ui_(std::move(ui)) {}
    void onFrameStart(World&, float) override { ui_->update(); }

private:
    std::shared_ptr<Ui> ui_;
};

struct CanvasHit {
    Visual* graphic = nullptr;
};

// The point where a ray meets the rect's plane, if in front.
std::optional<Vec3> onPlane(const Ray& ray, const Rect& rect) {
    const auto& t = rect.transform();
    const Vec3 n = t.forward();
    const float denom = dot(n, ray.direction);
    // A ray almost parallel to the plane would divide by nearly zero, so it counts as a miss.
    if (std::fabs(denom) < 1e-6f) return std::nullopt;
    // With normal (0, 0, 1), a rect at z = 10 and a ray from the origin along +z, d is 10 / 1 =
    // 10. Flipping the normal changes both signs and leaves d the same, so a panel can be hit from
    // either side.
    const float d = dot(t.position() - ray.origin, n) / denom;
    if (d < 0) return std::nullopt;
    return ray.at(d);
}

} // namespace

Ui& Ui::of(World& world) {
    if (auto* ui = world.services().get<Ui>()) return *ui;
    Input::of(world); // devices commit before the UI reads them
    auto ui = std::make_shared<Ui>(world);
    world.services().put<Ui>(ui);
    world.addSystem(std::make_shared<UiSystem>(ui));
    return *ui;
}

std::vector<Ui::CanvasCandidates>& Ui::candidates() const {
    const auto frame = world_.clock().frameCount();
    const auto components = world_.componentCount();
    // The lists are reused while both the frame and the component count match, so several hit
    // tests in one frame share one search of the hierarchy.
    if (frame == candidatesFrame_ && components == candidatesComponents_) return candidates_;
    candidatesFrame_ = frame;
    candidatesComponents_ = components;
    candidates_.clear();
    for (auto* canvas : world_.findAll<Surface>(true)) {
        // nested canvases draw with their root
        if (canvas->entity().parent() && canvas->entity().parent()->findInParents<Surface>(true)) continue;
        CanvasCandidates cc{refTo(static_cast<Component*>(canvas)), {}};
        auto graphics = canvas->entity().findAllInChildren<Visual>(true);
        // Walking backwards puts the graphic drawn last at the front, so the hit test can stop at
        // its first match. A graphic without a Rect has no area to test and is left out.
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
            if (auto* rect = (*it)->entity().get<Rect>())
                cc.graphics.push_back(
                    {refTo(static_cast<Component*>(*it)), refTo(static_cast<Component*>(rect))});
        candidates_.push_back(std::move(cc));
    }
    return candidates_;
}

Visual* Ui::hitTest(Vec2 screen) const {
    // The first pass may meet an entry destroyed during this frame. Resetting the frame forces a
    // rebuild even if the component count looks unchanged, as when one component was removed and
    // another added, and the second pass uses the new list.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool stale = false;
        Visual* hit = hitTestCached(screen, stale);
        if (!stale) return hit;
        candidatesFrame_ = -1; // something went away this frame: look again
    }
    return nullptr;
}

Visual* Ui::hitTestCached(Vec2 screen, bool& stale) const {
    auto& all = candidates();
    // sort orders and modes may change at any time: order the canvases on every test
    std::vector<std::pair<Surface*, const std::vector<Candidate>*>> canvases;
    for (auto& cc : all) {
        auto* canvas = static_cast<Surface*>(cc.canvas.get());
        if (!canvas) {
            stale = true;
            return nullptr;
        }
        if (canvas->isActiveAndEnabled()) canvases.emplace_back(canvas, &cc.graphics);
    }
    // Mode outranks sortOrder: a screen-space canvas at 0 comes before a world-space one at 10.
    // The stable sort leaves canvases that tie in the order of the candidate list.
    std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        if (a.first->mode() != b.first->mode()) return a.first->mode() == SurfaceMode::ScreenSpace;
        return a.first->sortOrder > b.first->sortOrder;
    });
    for (const auto& [canvas, graphics] : canvases) {
        std::optional<Ray> ray;
        if (canvas->mode() == SurfaceMode::WorldSpace) {
            auto* cam = canvas->viewCamera();
            // Without a camera there is no ray to cast, so the canvas cannot be hit.
            if (!cam) continue;
            ray = cam->rayThrough(screen);
        }
        for (const auto& c : *graphics) {
            auto* graphic = static_cast<Visual*>(c.graphic.get());
            auto* rect = static_cast<Rect*>(c.rect.get());
            // A dead entry ends the whole pass instead of being skipped, and hitTest then starts
            // over with a new list.
            if (!graphic || !rect) {
                stale = true;
                return nullptr;
            }
            if (!graphic->isActiveAndEnabled() || !graphic->pointerTarget) continue;
            // In screen space the pixel is already the world point; taking the rect's own z keeps
            // the depth from mattering.
            Vec3 p{screen.x, screen.y, rect->position().z};
            if (ray) {
                auto hit = onPlane(*ray, *rect);
                if (!hit) continue;
                p = *hit;
            }
            // the group walk costs more than the box test: only for graphics under the point
            if (rect->containsWorldPoint(p) && groupsBlockPointer(graphic->entity())) return graphic;
        }
    }
    return nullptr;
}

// Tests the last position reported for the pointer against the present hierarchy. An id that has
// not been seen, or a touch already released, gives false.
bool Ui::isPointerOverUi(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && hitTest(it->second.position) != nullptr;
}

// Only the component's enabled state and event mask count here. A widget with interactable off
// still takes the event, so the press does not fall through to a parent.
Entity* Ui::handlerFor(Entity* start, PointerEventType type) const {
    for (Entity* e = start; e; e = e->parent())
        for (auto& c : e->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && c->isActiveAndEnabled() && (h->pointerEvents() & pointerBit(type))) return e;
        }
    return nullptr;
}

void Ui::deliver(Entity* start, PointerEventType type, const PointerEvent& e, bool bubble) {
    Entity* target = bubble ? handlerFor(start, type) : start;
    // An earlier handler may have destroyed the target, so it must still be alive here.
    if (!target || !target->isAlive()) return;
    // a handler may change the hierarchy: collect first
    std::vector<std::shared_ptr<Component>> handlers;
    // The shared pointers keep these components alive until the loop below ends, even if one
    // handler removes another. Whether each is enabled is asked again just before its call, since
    // a previous handler may have switched it off.
    for (auto& c : target->components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->pointerEvents() & pointerBit(type)))
            handlers.push_back(c);
    for (auto& c : handlers)
        if (c->isActiveAndEnabled()) dynamic_cast<PointerHandler*>(c.get())->onPointer(e);
}

PointerEvent Ui::event(int id, PointerEventType type, const PointerState& s, Vec2 delta) const {
    return PointerEvent{id, type, s.position, delta, s.pressPosition, s.isDragging};
}

void Ui::hover(PointerState& s, int id, Vec2 screen) {
    Visual* g = hitTest(screen);
    Entity* now = g ? handlerFor(&g->entity(), PointerEventType::Enter) : nullptr;
    Entity* before = s.hovered.get();
    // Handler entities are compared, not graphics: moving from a button's background to its label
    // raises no Exit or Enter.
    if (now == before) return;
    if (before) deliver(before, PointerEventType::Exit, event(id, PointerEventType::Exit, s, {}), false);
    s.hovered = now ? now->ref() : Ref<Entity>{};
    if (now) deliver(now, PointerEventType::Enter, event(id, PointerEventType::Enter, s, {}), false);
}

void Ui::pointerDown(int id, Vec2 screen) {
    auto& s = pointers_[id];
    s.position = s.pressPosition = screen;
    s.down = true;
    s.isDragging = false;
    // A touch has no moves before its press, so this is where its widget gets Enter, ahead of
    // Down.
    hover(s, id, screen);
    // The Enter and Exit handlers may have changed what lies under the point, so it is tested
    // again.
    Visual* g = hitTest(screen);
    Entity* hit = g ? &g->entity() : nullptr;
    // The edit in another field ends before Down goes out, so its editEnded listeners run before
    // the new press is handled.
    endEditsOutside(hit);
    // Each kind climbs on its own, so the three targets can be different entities. They are stored
    // before Down is delivered, so a Down handler that rearranges the hierarchy does not change
    // who may get the click or the drag.
    Entity* downTarget = hit ? handlerFor(hit, PointerEventType::Down) : nullptr;
    Entity* clickTarget = hit ? handlerFor(hit, PointerEventType::Click) : nullptr;
    Entity* dragTarget = hit ? handlerFor(hit, PointerEventType::Drag) : nullptr;
    s.pressed = downTarget ? downTarget->ref() : Ref<Entity>{};
    s.clickOn = clickTarget ? clickTarget->ref() : Ref<Entity>{};
    s.dragging = dragTarget ? dragTarget->ref() : Ref<Entity>{};
    if (downTarget)
        deliver(downTarget, PointerEventType::Down, event(id, PointerEventType::Down, s, {}), false);
}

void Ui::pointerMove(int id, Vec2 screen) {
    auto& s = pointers_[id];
    const Vec2 delta = screen - s.position;
    s.position = screen;
    hover(s, id, screen);
    if (!s.down) return;
    Entity* drag = s.dragging.get();
    if (!drag) return;
    // With the threshold at 5, a press at (100, 100) becomes a drag at (103, 104), exactly 5
    // pixels away. That move sends BeginDrag and then Drag with the same delta, and the drag goes
    // on even if the pointer comes back.
    if (!s.isDragging && distance(screen, s.pressPosition) >= dragThreshold) {
        s.isDragging = true;
        deliver(drag, PointerEventType::BeginDrag, event(id, PointerEventType::BeginDrag, s, delta), false);
    }
    if (s.isDragging)
        deliver(drag, PointerEventType::Drag, event(id, PointerEventType::Drag, s, delta), false);
}

void Ui::pointerUp(int id, Vec2 screen) {
    auto it = pointers_.find(id);
    // A release without a press is ignored, so nothing gets an unpaired Up.
    if (it == pointers_.end() || !it->second.down) return;
    // A release at a new place counts as a move first, bringing hover and drag up to date before
    // Up.
    if (screen != it->second.position) pointerMove(id, screen);
    auto& s = pointers_[id];
    s.down = false;
    if (auto* p = s.pressed.get())
        deliver(p, PointerEventType::Up, event(id, PointerEventType::Up, s, {}), false);
    // Tested after Up was delivered, so a handler that hides or moves the widget on Up also
    // prevents its click.
    Visual* g = hitTest(screen);
    Entity* clickNow = g ? handlerFor(&g->entity(), PointerEventType::Click) : nullptr;
    // A drag does not cancel the click as long as the release finds the same click handler. The
    // order is Up, Click, EndDrag.
    if (auto* c = s.clickOn.get(); c && c == clickNow)
        deliver(c, PointerEventType::Click, event(id, PointerEventType::Click, s, {}), false);
    if (s.isDragging)
        if (auto* d = s.dragging.get())
            deliver(d, PointerEventType::EndDrag, event(id, PointerEventType::EndDrag, s, {}), false);
    s.isDragging = false;
    s.pressed = s.clickOn = s.dragging = {};
    // A lifted touch no longer hovers, so its widget gets Exit and its state is dropped. The
    // mouse, id -1, keeps its state and goes on hovering.
    if (id >= 0) {
        if (auto* h = s.hovered.get())
            deliver(h, PointerEventType::Exit, event(id, PointerEventType::Exit, s, {}), false);
        pointers_.erase(id);
    }
}

void Ui::update() {
    auto& screen = Display::of(world_);
    // The remembered size starts at 0 x 0, so the first update on a real screen fits the canvases.
    // This happens even when readsInputDevices is off.
    if (screen.width != screenW_ || screen.height != screenH_) {
        screenW_ = screen.width, screenH_ = screen.height;
        for (auto* c : world_.findAll<Surface>(true))
            c->fitScreen();
    }
    if (!readsInputDevices) return;
    auto& input = Input::of(world_);
    auto& mouse = input.mouse();
    // The move comes first so that a press sees the new position, and down comes before up so that
    // a press and release within one frame still click.
    if (mouse.delta() != Vec2{}) pointerMove(-1, mouse.position());
    if (mouse.isDown(MouseButton::Left)) pointerDown(-1, mouse.position());
    if (mouse.isUp(MouseButton::Left)) pointerUp(-1, mouse.position());
    for (const auto& t : input.touchscreen().touches()) {
        switch (t.phase) {
        case TouchState::Began:
            pointerDown(t.id, t.position);
            break;
        case TouchState::Moved:
            pointerMove(t.id, t.position);
            break;
        case TouchState::Ended:
        case TouchState::Cancelled:
            pointerUp(t.id, t.position);
            break;
        default:
            break;
        }
    }
    // Keys are read after the pointers, so text goes to the field that holds the focus once this
    // frame's presses are done.
    const auto& keyboard = input.keyboard();
    const std::string& typed = keyboard.textInput();
    const bool enter = keyboard.isDown(Key::Enter) || keyboard.isDown(Key::KeypadEnter);
    if (!typed.empty() || enter)
        for (auto* field : world_.findAll<TextField>())
            if (field->focused()) editField(*field, typed, enter);
}

// Splits the typed text at each erase mark and applies the pieces in order: "ab", a mark, then "c"
// typed into an empty field leaves "ac". The loop runs one step past the end so that the last
// piece is typed too.
void Ui::editField(TextField& field, std::string_view typed, bool enter) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= typed.size(); ++i) {
        if (i < typed.size() && typed[i] != Keyboard::eraseMark) continue;
        if (i > start) field.type(typed.substr(start, i - start));
        if (i < typed.size()) field.eraseLast();
        start = i + 1;
    }
    // A listener to the typed changes may already have ended the edit, so the focus is checked
    // again to avoid ending it twice.
    if (enter && field.focused()) field.endEdit();
}

void Ui::endEditsOutside(Entity* pressed) {
    for (auto* field : world_.findAll<TextField>(true)) {
        if (!field->focused()) continue;
        bool inside = false;
        // A press on a child of the field counts as inside it. A null entity, a press on no
        // graphic, ends the edit of whichever field is focused.
        for (Entity* e = pressed; e && !inside; e = e->parent())
            inside = e == &field->entity();
        if (!inside) field->endEdit();
    }
}

} // namespace vl::ui
