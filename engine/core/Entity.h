#pragma once
// An object in a scene: a name, an active flag, a layer, a tag, a transform and an ordered
// list of components.
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vl {

class Component;
class Scene;
class World;

class Entity : public std::enable_shared_from_this<Entity> {
public:
    Entity(World& world, Scene* scene, std::string name);
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    World& world() const { return world_; }
    Scene* scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Entity* parent() const { return transform_.parent() ? &transform_.parent()->entity() : nullptr; }
    std::size_t childCount() const { return transform_.childCount(); }
    Entity* child(std::size_t i) const {
        return transform_.child(i) ? &transform_.child(i)->entity() : nullptr;
    }
    void setParent(Entity* parent, bool keepWorldPose = true) {
        transform_.setParent(parent ? &parent->transform() : nullptr, keepWorldPose);
    }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = (layer >= 0 && layer < 32) ? layer : 0; }
    // Sets the layer of this entity and every descendant.
    void setLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating runs onDisabled of every active component below at once; reactivating
    // runs onEnabled (and onCreated for components that never ran it).
    void setActive(bool active);

    bool isAlive() const { return !destroyed_; }
    bool isDestroying() const { return pendingDestroy_ || destroyed_; }
    Ref<Entity> ref() { return Ref<Entity>(shared_from_this()); }

    // Survives scene loads (moves to the world's persistent set). Applies to the root.
    void keepAcrossLoads();
    bool persistent() const;

    // Components
    template <class T, class... A> T& add(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addExisting(std::shared_ptr<Component> component) { return attach(std::move(component)); }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // First component of type T (or derived) on this entity; null when none.
    template <class T> T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getOrAdd() {
        if (auto* t = get<T>()) return t;
        return &add<T>();
    }

    // Self, then parents up to the root.
    template <class T> T* findInParents(bool includeInactive = false) const {
        for (const Entity* e = this; e; e = e->parent())
            if (includeInactive || e->activeInHierarchy_)
                if (auto* t = e->get<T>()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findAllInParents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Entity* e = this; e; e = e->parent())
            if (includeInactive || e->activeInHierarchy_)
                for (auto* t : e->getAll<T>())
                    out.push_back(t);
        return out;
    }
    // Self, then descendants depth-first in hierarchy order.
    template <class T> T* findInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = get<T>()) return t;
        for (auto* c : transform_.children())
            if (auto* t = c->entity().findInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    // Direct children only, in child order; the entity itself is not searched.
    template <class T> T* findInDirectChildren(bool includeInactive = true) const {
        for (auto* c : transform_.children())
            if (includeInactive || c->entity().activeInHierarchy_)
                if (auto* t = c->entity().get<T>()) return t;
        return nullptr;
    }
    // Direct child by name.
    Entity* childNamed(std::string_view name) const;
    // Descendant by name, depth-first (the entity itself is not matched).
    Entity* findDescendant(std::string_view name) const;
    // Bumped whenever a component is added to or removed from this entity or one below it, or
    // an entity joins or leaves its subtree; lets callers keep a lookup below it, a miss
    // included, until the answer can have changed.
    unsigned structureVersion() const { return structureVersion_; }

    // Messages by name: calls the named handler of each component on this entity ...
    void send(std::string_view handler, const ActionArg& arg = {});
    // ... or on this entity and every descendant (active ones unless told otherwise).
    void broadcast(std::string_view handler, const ActionArg& arg = {}, bool includeInactive = false);

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class Component;

    Component& attach(std::shared_ptr<Component> component);
    template <class T> void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getAll<T>())
            out.push_back(t);
        for (auto* c : transform_.children())
            c->entity().collect<T>(out, includeInactive);
    }
    void onParentChanged();
    void noteStructureChanged();
    void refreshActive();
    int rootIndex() const;
    void setRootIndex(int index);

    World& world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // set once the entity is live in its scene
    bool live_ = false;              // false while a scene or template is being built
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    unsigned structureVersion_ = 0;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
};

} // namespace vl
