#include "engine/net/NetSystem.h"

namespace vl::net {

NetSystem& NetSystem::install(World& world) {
    auto system = std::make_shared<NetSystem>(world);
    NetSystem& ref = *system;
    world.services().put<NetClient>(system->rooms_);
    world.services().put<ChatClient>(system->chat_);
    world.addSystem(std::move(system));
    return ref;
}

NetSystem::NetSystem(World& world) : world_(world) {
    // Network time is real time: it does not stop when the game's time scale does.
    auto clock = [&world] { return world.clock().realSeconds(); };
    rooms_ = std::make_shared<NetClient>(world.log(), clock);
    chat_ = std::make_shared<ChatClient>(world.log(), clock);
    rooms_->setSpawner(this);
    rooms_->setSceneLoader([&world](const SceneRef& scene) {
        if (scene.index >= 0)
            world.scenes().load(scene.index);
        else
            world.scenes().load(scene.name);
    });
}

void NetSystem::onFrameStart(World&, float) {
    rooms_->service();
    chat_->service();
}

void NetSystem::onSceneLoaded(World&, Scene&) {
    // The scene's objects have registered their scene views while it was built.
    if (rooms_->sceneLoadPending()) rooms_->sceneLoaded();
}

void NetSystem::spawn(const std::shared_ptr<NetView>& view, const SpawnRequest& request) {
    Entity* e = world_.instantiate(request.templatePath, request.position, request.rotation);
    if (!e) {
        world_.log().error("rooms client: no template '" + request.templatePath + "' for view " +
                           std::to_string(view->id()));
        return;
    }
    e->add<NetObject>().view = view;
    spawned_[view->id()] = e->ref();
}

void NetSystem::despawn(const std::shared_ptr<NetView>& view) {
    auto it = spawned_.find(view->id());
    if (it == spawned_.end()) return;
    if (Entity* e = it->second.get()) world_.destroy(*e);
    spawned_.erase(it);
}

} // namespace vl::net
