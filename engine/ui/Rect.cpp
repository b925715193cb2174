/*
 * Places rects relative to their parents, fits surfaces to the screen and combines group settings
 * up the entity tree. Sizes are computed on demand through the chain of parents, while positions
 * are stored in the transforms and must be refreshed when something they depend on changes.
 * Setters for anchors, pivot and size therefore pass the layout down through child rects. A
 * surface feeds the screen size in through those same setters.
 */
#include "engine/ui/Rect.h"

#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace vl::ui {

Rect* Rect::parentRect() const {
    // layout asks this often (every size and corner); a lookup per call dominated hit tests
    const Transform* parent = transform().parent();
    const std::size_t components = world().componentCount();
    const bool had = !parentRect_.empty();
    Component* cached = parentRect_.get();
    // Searches again when the parent or the number of components changed, or when the remembered
    // rect has died. The had flag tells a dead reference from a remembered "no parent rect", which
    // needs no new search.
    if (parent != parentSeen_ || components != componentsSeen_ || (had && !cached)) {
        parentSeen_ = parent;
        componentsSeen_ = components;
        Rect* found = parent ? parent->entity().get<Rect>() : nullptr;
        parentRect_ = refTo(static_cast<Component*>(found));
        return found;
    }
    return static_cast<Rect*>(cached);
}

void Rect::setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    relayout();
}

void Rect::setPivot(Vec2 p) {
    pivot_ = p;
    relayout();
}

void Rect::setAnchoredPosition(Vec2 p) {
    // Children are placed in this rect's local space and its size is unchanged, so they move along
    // without a relayout.
    anchoredPosition_ = p;
    apply();
}

void Rect::setSizeOffset(Vec2 s) {
    sizeOffset_ = s;
    relayout();
}

void Rect::setSize(Vec2 size) {
    const Rect* parent = parentRect();
    const Vec2 parentSize = parent ? parent->size() : Vec2{};
    // Solves size() for the offset: with anchors 0 to 1 and a parent 200 wide, asking for 150
    // stores -50. The result holds for the parent's present size; if the parent grows, so does
    // this rect.
    setSizeOffset(size - scale(anchorMax_ - anchorMin_, parentSize));
}

Vec2 Rect::size() const {
    const Rect* parent = parentRect();
    if (!parent) return sizeOffset_;
    return scale(anchorMax_ - anchorMin_, parent->size()) + sizeOffset_;
}

void Rect::apply() {
    const Rect* parent = parentRect();
    if (!parent) return; // a root rect is placed by its transform (or its canvas)
    const Vec2 ps = parent->size();
    // The pivot picks a point between the two anchors. With anchors 0 and 1, pivot 0.5 and a
    // parent spanning -100 to 100, the point is -100 + 0.5 * 200 = 0, and the anchored position is
    // added to that.
    const Vec2 anchorPoint =
        parent->localMin() + scale(anchorMin_ + scale(anchorMax_ - anchorMin_, pivot_), ps);
    const Vec2 p = anchorPoint + anchoredPosition_;
    auto& t = transform();
    const Vec3 now = t.localPosition();
    if (now.x != p.x || now.y != p.y) t.setLocalPosition({p.x, p.y, now.z});
}

void Rect::relayout() {
    apply();
    // Descent stops at a child without a rect; rects below it have no parent rect and do not
    // depend on this one.
    for (auto* c : transform().children())
        if (auto* r = c->entity().get<Rect>()) r->relayout();
}

std::array<Vec3, 4> Rect::worldCorners() const {
    const Vec2 lo = localMin(), s = size();
    const auto& t = transform();
    // The corners run around the edge, so 0 and 2 are opposite, as are 1 and 3. The flatness check
    // in containsWorldPoint relies on this order.
    return {t.transformPoint({lo.x, lo.y, 0}), t.transformPoint({lo.x, lo.y + s.y, 0}),
            t.transformPoint({lo.x + s.x, lo.y + s.y, 0}), t.transformPoint({lo.x + s.x, lo.y, 0})};
}

Vec3 Rect::position() const {
    return transform().position();
}

float Rect::localRotationZ() const {
    return transform().localEulerAngles().z;
}

void Rect::setLocalRotationZ(float degrees) {
    Vec3 e = transform().localEulerAngles();
    e.z = degrees;
    transform().setLocalEulerAngles(e);
}

Vec2 Rect::toLocal(Vec3 worldPoint) const {
    const Vec3 l = transform().inverseTransformPoint(worldPoint);
    return {l.x, l.y};
}

bool Rect::containsWorldPoint(Vec3 p) const {
    // the corners' box first: cheap, and most rects are far from the point
    const auto c = worldCorners();
    const float minX = std::min(std::min(c[0].x, c[1].x), std::min(c[2].x, c[3].x));
    const float maxX = std::max(std::max(c[0].x, c[1].x), std::max(c[2].x, c[3].x));
    const float minY = std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
    const float maxY = std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y));
    const bool flat = std::fabs(c[0].z - c[2].z) < 1e-4f && std::fabs(c[1].z - c[3].z) < 1e-4f;
    // The box ignores depth, so it is used only when the opposite corners agree in z. The small
    // margin keeps rounding from rejecting points on the edge.
    if (flat && (p.x < minX - 1e-3f || p.x > maxX + 1e-3f || p.y < minY - 1e-3f || p.y > maxY + 1e-3f))
        return false;
    // The final answer comes in local space, which accounts for rotation: a square turned by 45
    // degrees leaves the corners of its box empty. Edges count as inside.
    const Vec2 l = toLocal(p), lo = localMin(), s = size();
    return l.x >= lo.x && l.y >= lo.y && l.x <= lo.x + s.x && l.y <= lo.y + s.y;
}

void Surface::setMode(SurfaceMode m) {
    mode_ = m;
    fitScreen();
}

void Surface::setScaleFactor(float f) {
    // Zero, negative and NaN factors become 1, because fitScreen divides by this value.
    scaleFactor_ = f > 0 ? f : 1;
    fitScreen();
}

Camera* Surface::viewCamera() const {
    if (auto* e = camera.get())
        if (auto* c = e->get<Camera>()) return c;
    return Camera::main(world());
}

void Surface::onCreated() {
    Ui::of(world()); // a canvas's widgets take the pointer and the keyboard through the router
    fitScreen();
}

void Surface::fitScreen() {
    if (mode_ != SurfaceMode::ScreenSpace || !entity().isAlive()) return;
    // a canvas inside another lays out as an ordinary rect of its parent
    if (auto* p = entity().parent(); p && p->findInParents<Surface>(true)) return;
    auto* rect = entity().getOrAdd<Rect>();
    const auto& screen = Display::of(world());
    const Vec2 px{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    auto& t = transform();
    t.setLocalPose({px.x * 0.5f, px.y * 0.5f, 0}, Quat::identity());
    // Scale and size cancel out: at factor 2 a screen 1920 wide gets a rect 960 wide, drawn at
    // twice the size, so it still covers the screen.
    t.setLocalScale({scaleFactor_, scaleFactor_, 1});
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeOffset(px / scaleFactor_);
}

void Group::setAlpha(float a) {
    if (!std::isnan(a)) alpha_ = math::clamp01(a); // NaN keeps the old value
}

namespace {
// Visits enabled groups from the entity upwards. A group that ignores its parents ends the walk
// only after all groups on its own entity have counted; a disabled one neither counts nor stops
// it.
template <class F> void walkGroups(const Entity& e, F&& f) {
    for (const Entity* p = &e; p; p = p->parent()) {
        bool stop = false;
        for (auto* g : p->getAll<Group>()) {
            if (!g->enabled()) continue;
            f(*g);
            stop |= g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
} // namespace

float effectiveAlpha(const Entity& e) {
    float a = 1;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25, and no group at all gives 1.
    walkGroups(e, [&](const Group& g) { a *= g.alpha(); });
    return a;
}

bool groupsAllowInteraction(const Entity& e) {
    bool ok = true;
    // One refusing group is enough to block interaction; with no groups it is allowed.
    walkGroups(e, [&](const Group& g) { ok &= g.interactable; });
    return ok;
}

bool groupsBlockPointer(const Entity& e) {
    bool ok = true;
    walkGroups(e, [&](const Group& g) { ok &= g.blocksPointer; });
    return ok;
}

} // namespace vl::ui
