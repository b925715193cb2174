/*
 * Keeps an entity's scene, active state and structure counter in step with its place in the
 * hierarchy. Active state flows downwards: refreshActive settles an entity's own flag, then its
 * components, then its children, which read that flag through parent(). Moves between scenes
 * gather the subtree first and then hand over each entity's owning pointer. Component lists are
 * copied before hooks or handlers that may change them run.
 */
#include "engine/core/Entity.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>

namespace vl {

Entity::Entity(World& world, Scene* scene, std::string name)
    : world_(world), scene_(scene), name_(std::move(name)), transform_(*this) {}

Entity::~Entity() = default;

void Entity::setLayerRecursively(int layer) {
    setLayer(layer);
    for (auto* c : transform_.children())
        c->entity().setLayerRecursively(layer);
}

void Entity::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::Scope scope(world_);
    refreshActive();
}

void Entity::refreshActive() {
    const Entity* p = parent();
    const bool now = live_ && !destroyed_ && activeSelf_ && (!p || p->activeInHierarchy_);
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    // An entity that stays active still refreshes its components, but not its children, since
    // nothing they inherit has changed.
    if (changed || now) {
        // Copy: hooks may add components to this entity.
        auto comps = components_;
        for (auto& c : comps) {
            // An earlier hook in this loop may have detached or destroyed a component that the
            // copy still holds.
            if (c->entity_ != this || c->destroyed_) continue;
            if (changed && !now) world_.routines().stopAll(c->id_);
            c->refreshActive();
        }
    }
    if (!changed) return;
    auto children = transform_.children();
    for (auto* c : children)
        c->entity().refreshActive();
}

void Entity::onParentChanged() {
    if (!scene_) return;
    if (parent()) {
        scene_->removeRoot(this);
        // Moving under a parent in another scene moves the subtree to that scene.
        Scene* target = parent()->scene_;
        if (target != scene_) {
            std::vector<Entity*> subtree{this};
            // The list grows while it is walked, so it is indexed: push_back may reallocate and
            // would invalidate iterators.
            for (std::size_t i = 0; i < subtree.size(); ++i)
                for (auto* c : subtree[i]->transform_.children())
                    subtree.push_back(&c->entity());
            for (auto* e : subtree) {
                target->adopt(e->scene_->release(e));
                // Set last, because release() must be called on the scene that still owns the
                // entity.
                e->scene_ = target;
            }
        }
    } else {
        scene_->addRoot(this);
    }
    if (live_) refreshActive();
}

int Entity::rootIndex() const {
    if (!scene_) return 0;
    auto& r = scene_->roots_;
    return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
}

void Entity::setRootIndex(int index) {
    if (!scene_) return;
    auto& r = scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // Clamped after the removal, so with three roots the highest index is 2 and a request for 9
    // puts the entity last.
    index = std::clamp(index, 0, static_cast<int>(r.size()));
    r.insert(r.begin() + index, this);
}

void Entity::keepAcrossLoads() {
    Entity* root = &transform_.root().entity();
    Scene& target = world_.persistentScene();
    if (root->scene_ == &target) return;
    std::vector<Entity*> subtree{root};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (auto* c : subtree[i]->transform_.children())
            subtree.push_back(&c->entity());
    root->scene_->removeRoot(root);
    for (auto* e : subtree) {
        target.adopt(e->scene_->release(e));
        e->scene_ = &target;
    }
    target.addRoot(root);
}

bool Entity::persistent() const {
    return scene_ == &world_.persistentScene();
}

Component& Entity::attach(std::shared_ptr<Component> component) {
    Component& c = *component;
    c.entity_ = this;
    components_.push_back(std::move(component));
    noteStructureChanged();
    world_.registerComponent(c);
    // While the entity is not live the component just waits in the list; refreshActive() reaches
    // it once the entity becomes active.
    if (live_) {
        World::Scope scope(world_);
        c.refreshActive();
    }
    return c;
}

void Entity::noteStructureChanged() {
    // Ancestors are bumped too, since a lookup kept by one of them can cover this entity.
    for (Entity* e = this; e; e = e->parent())
        ++e->structureVersion_;
}

Entity* Entity::childNamed(std::string_view name) const {
    for (auto* c : transform_.children())
        if (c->entity().name_ == name) return &c->entity();
    return nullptr;
}

Entity* Entity::findDescendant(std::string_view name) const {
    for (auto* c : transform_.children()) {
        if (c->entity().name_ == name) return &c->entity();
        if (auto* e = c->entity().findDescendant(name)) return e;
    }
    return nullptr;
}

void Entity::send(std::string_view handler, const ActionArg& arg) {
    auto comps = components_;
    for (auto& c : comps)
        if (c->isAlive()) c->call(handler, arg);
}

void Entity::broadcast(std::string_view handler, const ActionArg& arg, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    send(handler, arg);
    // Read after send(), so children added by a handler here also get the message.
    auto children = transform_.children();
    for (auto* c : children)
        c->entity().broadcast(handler, arg, includeInactive);
}

} // namespace vl
