/*
 * Registers scene builders by index and swaps the active scene for a newly built one. The load
 * calls check their target and put a request in requests_; process() takes requests from the front
 * and hands each to perform(), which loadNow() calls directly. perform() indexes entries_
 * unchecked, so its callers validate the index first.
 */
#include "engine/core/Scenes.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace vl {

int Scenes::add(std::string name, Builder builder) {
    entries_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(entries_.size()) - 1;
}

// Names may repeat in the list; the first entry registered under a name is the one found.
int Scenes::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Scenes::nameAt(int index) const {
    return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].name : std::string();
}

const std::string& Scenes::activeName() const {
    return active_->name();
}
int Scenes::activeIndex() const {
    return active_->buildIndex();
}

int Scenes::indexForLoad(std::string_view name) const {
    const int index = indexOf(name);
    if (index < 0)
        world_.log().error("Scene '" + std::string(name) +
                           "' couldn't be loaded because it is not in the scene list.");
    return index;
}

bool Scenes::validForLoad(int index) const {
    if (index >= 0 && index < count()) return true;
    world_.log().error("Scene with build index " + std::to_string(index) +
                       " couldn't be loaded because it is not in the scene list.");
    return false;
}

// A rejected asynchronous request is marked done with progress still 0, so a caller waiting on
// done doesn't hang; a load that ran ends with progress 1.
void Scenes::request(int index, std::shared_ptr<SceneLoad> async) {
    if (!validForLoad(index)) {
        if (async) async->done = true;
        return;
    }
    requests_.push_back({index, std::move(async)});
}

void Scenes::load(std::string_view name) {
    if (const int index = indexForLoad(name); index >= 0) request(index, nullptr);
}

void Scenes::load(int index) {
    request(index, nullptr);
}

std::shared_ptr<SceneLoad> Scenes::loadAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoad>();
    const int index = indexForLoad(name);
    if (index < 0) {
        op->done = true;
        return op;
    }
    request(index, op);
    return op;
}

std::shared_ptr<SceneLoad> Scenes::loadAsync(int index) {
    auto op = std::make_shared<SceneLoad>();
    request(index, op);
    return op;
}

// The empty scene a world starts with has index -1 and no builder to rerun, so reloading it does
// nothing.
void Scenes::reload() {
    if (activeIndex() >= 0) load(activeIndex());
}

void Scenes::loadNow(std::string_view name) {
    if (const int index = indexForLoad(name); index >= 0) perform(index);
}

void Scenes::loadNow(int index) {
    if (validForLoad(index)) perform(index);
}

void Scenes::process() {
    // Plain loads happen now; the last request of a frame wins, as each replaces the scene.
    while (!requests_.empty()) {
        Request& r = requests_.front();
        if (r.async) {
            // An asynchronous load reports progress for a frame before it activates.
            if (!r.advanced) {
                r.async->progress = 0.9f;
                r.advanced = true;
                return;
            }
            // A held load stays at the front and blocks the requests behind it, plain ones
            // included, until activation is allowed.
            if (!r.async->allowActivation) return;
        }
        // Moved out before perform(), because a builder may request another load and grow
        // requests_, which would leave r dangling.
        Request done = std::move(r);
        requests_.erase(requests_.begin());
        perform(done.index);
        if (done.async) {
            done.async->progress = 1;
            done.async->done = true;
        }
    }
}

void Scenes::perform(int index) {
    const std::string previous = active_ ? active_->name() : std::string();
    if (active_) {
        sceneUnloading.raise(*active_);
        world_.unloadScene(*active_);
    }
    // The new scene is active before its builder runs, so World::createEntity calls in the builder
    // land in it.
    active_ = std::make_unique<Scene>(world_, entries_[static_cast<std::size_t>(index)].name, index);
    {
        World::BuildScope build(world_);
        if (entries_[static_cast<std::size_t>(index)].builder)
            entries_[static_cast<std::size_t>(index)].builder(*active_);
    }
    for (auto& s : world_.systems_)
        s->onSceneLoaded(world_, *active_);
    activeSceneChanged.raise(previous, *active_);
}

} // namespace vl
