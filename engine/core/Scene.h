#pragma once
// A loaded scene: the entities it owns, in creation order, and its root order.
#include "engine/core/Entity.h"
#include "engine/core/Services.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class World;

class Scene {
public:
    Scene(World& world, std::string name, int buildIndex)
        : world_(world), name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // Per-scene platform state (the physics world, for one).
    Services& services() { return services_; }

    // A new entity in this scene (under `parent` when given, which must belong to it). Scene
    // builders use this; it is the same as World::createEntity while the scene is active.
    Entity& createEntity(std::string name = "Entity", Entity* parent = nullptr);

    const std::vector<Entity*>& roots() const { return roots_; }
    std::size_t entityCount() const { return entities_.size(); }
    const std::vector<std::shared_ptr<Entity>>& entities() const { return entities_; }

    // First component of type T in hierarchy order; inactive entities only when asked.
    template <class T> T* find(bool includeInactive = false) const {
        for (auto* r : roots_)
            if (auto* t = r->findInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots_)
            for (auto* t : r->findAllInChildren<T>(includeInactive))
                out.push_back(t);
        return out;
    }
    // Active entities only, hierarchy order.
    Entity* findByName(std::string_view name) const;
    Entity* findByTag(std::string_view tag) const;
    std::vector<Entity*> findAllByTag(std::string_view tag) const;

private:
    friend class World;
    friend class Entity;
    void adopt(std::shared_ptr<Entity> e);
    std::shared_ptr<Entity> release(Entity* e);
    void addRoot(Entity* e);
    void removeRoot(Entity* e);

    World& world_;
    std::string name_;
    int buildIndex_;
    Services services_;
    std::vector<std::shared_ptr<Entity>> entities_;
    std::vector<Entity*> roots_;
};

} // namespace vl
