#pragma once
// Rect layout. A Rect places its entity inside the nearest parent Rect: the anchors pick a
// region of the parent (0..1 on each axis), the size is that region's size plus sizeOffset,
// and the pivot lands at the anchors' point at the pivot plus anchoredPosition. Layout writes
// the entity's local position (x, y); rotation and scale are the transform's own, so world
// corners follow the whole hierarchy.
//
// A Surface (a canvas) roots a tree of rects. In screen space its rect is the screen, and world units
// under it are pixels (origin bottom-left). In world space it is a flat panel placed by its
// transform (a name tag above a car), seen through a camera. Creating one installs the world's
// UI router (Ui::of), so that its widgets get the pointer without anyone asking for it.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"

#include <array>
#include <unordered_map>

namespace vl::ui {

// A reference re-pointed at the copy of its target after a deep copy (unchanged when the
// target was not part of the copied tree).
template <class T>
Ref<T> remapRef(const Ref<T>& r, const std::unordered_map<const void*, void*>& originalToCopy) {
    if (T* p = r.get()) {
        auto it = originalToCopy.find(static_cast<const void*>(p));
        if (it != originalToCopy.end()) return refTo(static_cast<T*>(it->second));
    }
    return r;
}

class Rect : public Copyable<Rect> {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeOffset() const { return sizeOffset_; }
    void setAnchors(Vec2 min, Vec2 max);
    void setAnchorMin(Vec2 v) { setAnchors(v, anchorMax_); }
    void setAnchorMax(Vec2 v) { setAnchors(anchorMin_, v); }
    void setPivot(Vec2 p);
    void setAnchoredPosition(Vec2 p);
    void setSizeOffset(Vec2 s);
    // Sets sizeOffset so that the size becomes `size` with the current anchors.
    void setSize(Vec2 size);

    // Width and height, after the anchors.
    Vec2 size() const;
    // The rect in its own space, relative to the pivot: min corner and size.
    Vec2 localMin() const { return -scale(pivot_, size()); }
    // bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> worldCorners() const;
    // The pivot in world space (pixels under a screen-space canvas).
    Vec3 position() const;
    float localRotationZ() const;
    void setLocalRotationZ(float degrees);
    // True when the world point, taken into this rect's plane, lies inside it.
    bool containsWorldPoint(Vec3 p) const;
    // The world point in the rect's own space (pivot at the origin).
    Vec2 toLocal(Vec3 worldPoint) const;

    // Re-applies the layout here and below (after a parent's size changed).
    void relayout();

protected:
    void onCreated() override { relayout(); }

private:
    Rect* parentRect() const;
    void apply();
    // The parent's rect, remembered while the parent and the world's component count stay.
    mutable const Transform* parentSeen_ = nullptr;
    mutable std::size_t componentsSeen_ = static_cast<std::size_t>(-1);
    mutable Ref<Component> parentRect_; // weak: a destroyed parent rect is looked up again
    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{}, sizeOffset_{100, 100};
};

enum class SurfaceMode { ScreenSpace, WorldSpace };

class Surface : public Copyable<Surface> {
public:
    // A world-space canvas should be made so (add<Surface>(SurfaceMode::WorldSpace)): a
    // screen-space one takes over its transform as soon as it exists.
    explicit Surface(SurfaceMode mode = SurfaceMode::ScreenSpace) : mode_(mode) {}
    SurfaceMode mode() const { return mode_; }
    void setMode(SurfaceMode m);
    // Draw order between canvases: higher is on top.
    int sortOrder = 0;
    // Screen space: pixels per surface unit.
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float f);
    // World space: the camera the canvas is seen through (the main camera when unset).
    Ref<Entity> camera;
    Camera* viewCamera() const;

    // Fits a screen-space canvas to the screen (the UI system calls it when the screen changes).
    void fitScreen();
    void afterCopy(const std::unordered_map<const void*, void*>& m) override { camera = remapRef(camera, m); }

protected:
    void onCreated() override;

private:
    SurfaceMode mode_;
    float scaleFactor_ = 1;
};

// Alpha, interactivity and pointer blocking for a subtree.
class Group : public Copyable<Group> {
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void setAlpha(float a);
    bool interactable = true;
    bool blocksPointer = true;
    // Stops the walk up: parents' groups do not apply below this one.
    bool ignoreParentGroups = false;

private:
    float alpha_ = 1;
};

// The same for the targets of scene-bound actions.
inline void remapActions(ActionList& list, const std::unordered_map<const void*, void*>& originalToCopy) {
    ActionList out;
    for (const auto& b : list.bindings())
        out.add(remapRef(b.target, originalToCopy), b.handler, b.argument);
    list = std::move(out);
}

// What the groups above an entity (itself included) allow.
float effectiveAlpha(const Entity& e);
bool groupsAllowInteraction(const Entity& e);
bool groupsBlockPointer(const Entity& e);

} // namespace vl::ui
