/*
 * Holds the scene's entities in two lists: entities_ owns them, while roots_ only points at the
 * top-level ones. Adopting and releasing move ownership between scenes, and the find functions
 * share one depth-first walk over active entities, starting from the roots.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

#include <algorithm>

namespace vl {

Entity& Scene::createEntity(std::string name, Entity* parent) {
    // A parent's scene takes precedence over this one, so parent and child start in the same
    // scene.
    return world_.createEntityIn(parent && parent->scene() ? *parent->scene() : *this, std::move(name),
                                 parent);
}

void Scene::adopt(std::shared_ptr<Entity> e) {
    entities_.push_back(std::move(e));
}

std::shared_ptr<Entity> Scene::release(Entity* e) {
    auto it = std::find_if(entities_.begin(), entities_.end(), [&](auto& p) { return p.get() == e; });
    if (it == entities_.end()) return nullptr;
    auto out = std::move(*it);
    entities_.erase(it);
    removeRoot(e);
    return out;
}

void Scene::addRoot(Entity* e) {
    if (std::find(roots_.begin(), roots_.end(), e) == roots_.end()) roots_.push_back(e);
}

void Scene::removeRoot(Entity* e) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), e), roots_.end());
}

namespace {
template <class Pred> Entity* firstActive(const std::vector<Entity*>& roots, Pred pred) {
    // Reversed, so that the first root is popped first; children are pushed last to first for the
    // same reason.
    std::vector<Entity*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        // Skips the whole branch, as its children are not pushed.
        if (!e->activeInHierarchy()) continue;
        if (pred(*e)) return e;
        for (std::size_t i = e->childCount(); i-- > 0;)
            stack.push_back(e->child(i));
    }
    return nullptr;
}
} // namespace

Entity* Scene::findByName(std::string_view name) const {
    return firstActive(roots_, [&](Entity& e) { return e.name() == name; });
}

Entity* Scene::findByTag(std::string_view tag) const {
    return firstActive(roots_, [&](Entity& e) { return e.hasTag(tag); });
}

std::vector<Entity*> Scene::findAllByTag(std::string_view tag) const {
    std::vector<Entity*> out;
    firstActive(roots_, [&](Entity& e) {
        if (e.hasTag(tag)) out.push_back(&e);
        // Never matching keeps the walk going through every active entity.
        return false;
    });
    return out;
}

} // namespace vl
