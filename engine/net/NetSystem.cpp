/*
 * Hosts a world's rooms client and chat client and maps view ids to live objects. The rooms client
 * calls back into spawn and despawn, while NetObject fills and empties objects_ through track and
 * untrack as it binds and releases.
 */
#include "engine/net/NetSystem.h"

namespace vl::net {

NetSystem& NetSystem::install(World& world) {
    auto system = std::make_shared<NetSystem>(world);
    // Taken before the pointer is moved into the world, after which system is empty.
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
        // A negative index means the scene is given by name.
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
    // The object gets its view first, so the template's components see it when created.
    Entity* e = world_.instantiate(request.templatePath, request.position, request.rotation,
                                   [&](Entity& root) { root.add<NetObject>().bind(*rooms_, view); });
    if (!e)
        world_.log().error("rooms client: no template '" + request.templatePath + "' for view " +
                           std::to_string(view->id()));
}

void NetSystem::despawn(const std::shared_ptr<NetView>& view) {
    NetObject* o = object(view->id());
    // The id alone is not enough: the entity goes only if its object holds this very view.
    if (o && o->view() == view) world_.destroy(o->entity());
}

NetObject* NetSystem::object(int viewId) const {
    auto it = objects_.find(viewId);
    // An entry whose object is gone gives null through its Ref, just like a missing entry.
    return it == objects_.end() ? nullptr : it->second.get();
}

Entity* NetSystem::entity(int viewId) const {
    NetObject* o = object(viewId);
    return o ? &o->entity() : nullptr;
}

void NetSystem::track(NetObject& object) {
    objects_[object.viewId()] = object.refAs<NetObject>();
}

void NetSystem::untrack(NetObject& object) {
    auto it = objects_.find(object.viewId());
    // If another object has since been tracked under this id, the entry is no longer this one's
    // and must stay. Dead entries are dropped as well.
    if (it != objects_.end() && (it->second.get() == &object || !it->second)) objects_.erase(it);
}

} // namespace vl::net
