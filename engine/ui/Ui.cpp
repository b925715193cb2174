#include "engine/ui/Ui.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace vl::ui {
namespace {

class UiSystem : public WorldSystem {
public:
    explicit UiSystem(std::shared_ptr<Ui> ui) : ui_(std::move(ui)) {}
    void onFrameStart(World&, float) override { ui_->update(); }

private:
    std::shared_ptr<Ui> ui_;
};

struct CanvasHit {
    Graphic* graphic = nullptr;
};

// The point where a ray meets the rect's plane, if in front.
std::optional<Vec3> onPlane(const Ray& ray, const Rect& rect) {
    const auto& t = rect.transform();
    const Vec3 n = t.forward();
    const float denom = dot(n, ray.direction);
    if (std::fabs(denom) < 1e-6f) return std::nullopt;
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

const std::vector<Ui::Candidate>& Ui::candidates() const {
    const auto frame = world_.clock().frameCount();
    const auto components = world_.componentCount();
    if (frame == candidatesFrame_ && components == candidatesComponents_) return candidates_;
    candidatesFrame_ = frame;
    candidatesComponents_ = components;
    candidates_.clear();
    auto canvases = world_.findAll<Canvas>(true);
    // nested canvases draw with their root
    std::erase_if(canvases, [](Canvas* c) {
        return c->entity().parent() && c->entity().parent()->findInParents<Canvas>(true);
    });
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->mode() != b->mode()) return a->mode() == CanvasMode::ScreenSpace;
        return a->sortOrder > b->sortOrder;
    });
    for (auto* canvas : canvases) {
        auto graphics = canvas->entity().findAllInChildren<Graphic>(true);
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
            if (auto* rect = (*it)->entity().get<Rect>())
                candidates_.push_back({refTo(static_cast<Component*>(*it)),
                                       refTo(static_cast<Component*>(rect)),
                                       refTo(static_cast<Component*>(canvas))});
    }
    return candidates_;
}

Graphic* Ui::hitTest(Vec2 screen) const {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool stale = false;
        Graphic* hit = hitTestCached(screen, stale);
        if (!stale) return hit;
        candidatesFrame_ = -1; // something went away this frame: look again
    }
    return nullptr;
}

Graphic* Ui::hitTestCached(Vec2 screen, bool& stale) const {
    const Canvas* rayCanvas = nullptr;
    std::optional<Ray> ray;
    for (const auto& c : candidates()) {
        auto* graphic = static_cast<Graphic*>(c.graphic.get());
        auto* rect = static_cast<Rect*>(c.rect.get());
        auto* canvas = static_cast<Canvas*>(c.canvas.get());
        if (!graphic || !rect || !canvas) {
            stale = true;
            return nullptr;
        }
        if (!canvas->isActiveAndEnabled() || !graphic->isActiveAndEnabled() || !graphic->pointerTarget)
            continue;
        if (canvas->mode() == CanvasMode::WorldSpace && canvas != rayCanvas) {
            rayCanvas = canvas;
            auto* cam = canvas->viewCamera();
            ray = cam ? std::optional<Ray>(cam->screenPointToRay(screen)) : std::nullopt;
        }
        Vec3 p{screen.x, screen.y, rect->position().z};
        if (canvas->mode() == CanvasMode::WorldSpace) {
            if (!ray) continue;
            auto hit = onPlane(*ray, *rect);
            if (!hit) continue;
            p = *hit;
        }
        // the group walk costs more than the box test: only for graphics under the point
        if (rect->containsWorldPoint(p) && groupsBlockPointer(graphic->entity())) return graphic;
    }
    return nullptr;
}

bool Ui::isPointerOverUi(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && hitTest(it->second.position) != nullptr;
}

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
    if (!target || !target->isAlive()) return;
    // a handler may change the hierarchy: collect first
    std::vector<std::shared_ptr<Component>> handlers;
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
    Graphic* g = hitTest(screen);
    Entity* now = g ? handlerFor(&g->entity(), PointerEventType::Enter) : nullptr;
    Entity* before = s.hovered.get();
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
    hover(s, id, screen);
    Graphic* g = hitTest(screen);
    Entity* hit = g ? &g->entity() : nullptr;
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
    if (!s.isDragging && distance(screen, s.pressPosition) >= dragThreshold) {
        s.isDragging = true;
        deliver(drag, PointerEventType::BeginDrag, event(id, PointerEventType::BeginDrag, s, delta), false);
    }
    if (s.isDragging)
        deliver(drag, PointerEventType::Drag, event(id, PointerEventType::Drag, s, delta), false);
}

void Ui::pointerUp(int id, Vec2 screen) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) return;
    if (screen != it->second.position) pointerMove(id, screen);
    auto& s = pointers_[id];
    s.down = false;
    if (auto* p = s.pressed.get())
        deliver(p, PointerEventType::Up, event(id, PointerEventType::Up, s, {}), false);
    Graphic* g = hitTest(screen);
    Entity* clickNow = g ? handlerFor(&g->entity(), PointerEventType::Click) : nullptr;
    if (auto* c = s.clickOn.get(); c && c == clickNow)
        deliver(c, PointerEventType::Click, event(id, PointerEventType::Click, s, {}), false);
    if (s.isDragging)
        if (auto* d = s.dragging.get())
            deliver(d, PointerEventType::EndDrag, event(id, PointerEventType::EndDrag, s, {}), false);
    s.isDragging = false;
    s.pressed = s.clickOn = s.dragging = {};
    if (id >= 0) {
        if (auto* h = s.hovered.get())
            deliver(h, PointerEventType::Exit, event(id, PointerEventType::Exit, s, {}), false);
        pointers_.erase(id);
    }
}

void Ui::update() {
    auto& screen = Screen::of(world_);
    if (screen.width != screenW_ || screen.height != screenH_) {
        screenW_ = screen.width, screenH_ = screen.height;
        for (auto* c : world_.findAll<Canvas>(true))
            c->fitScreen();
    }
    if (!readsInputDevices) return;
    auto& input = Input::of(world_);
    auto& mouse = input.mouse();
    if (mouse.delta() != Vec2{}) pointerMove(-1, mouse.position());
    if (mouse.isDown(MouseButton::Left)) pointerDown(-1, mouse.position());
    if (mouse.isUp(MouseButton::Left)) pointerUp(-1, mouse.position());
    for (const auto& t : input.touchscreen().touches()) {
        switch (t.phase) {
        case TouchPhase::Began:
            pointerDown(t.id, t.position);
            break;
        case TouchPhase::Moved:
            pointerMove(t.id, t.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            pointerUp(t.id, t.position);
            break;
        default:
            break;
        }
    }
}

} // namespace vl::ui
