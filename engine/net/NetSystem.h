#pragma once
// Runs a world's rooms and chat clients inside its frame: both are serviced at the start of
// every frame (so callbacks, calls and stream reads happen on the main thread, inside the
// frame), scene loads asked for by the room go through the world's scene list, and networked
// objects are built from the world's templates with a NetObject component that holds the view
// (its first component, there before the template's own are created).
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/net/ChatClient.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObject.h"

#include <memory>

namespace vl::net {

class NetSystem : public WorldSystem, public NetSpawner {
public:
    // Adds the system to the world and puts its NetClient and ChatClient among the world's
    // services. Clients keep their default ENet transport unless given another link factory.
    static NetSystem& install(World& world);

    explicit NetSystem(World& world);
    NetClient& rooms() { return *rooms_; }
    ChatClient& chat() { return *chat_; }

    void onFrameStart(World& world, float unscaledDt) override;
    void onSceneLoaded(World& world, Scene& scene) override;

    void spawn(const std::shared_ptr<NetView>& view, const SpawnRequest& request) override;
    void despawn(const std::shared_ptr<NetView>& view) override;

    // From a view id to its object: null when no live entity holds that view here.
    NetObject* object(int viewId) const;
    Entity* entity(int viewId) const;
    template <class T> T* component(int viewId) const {
        Entity* e = entity(viewId);
        return e ? e->get<T>() : nullptr;
    }

    // Kept by NetObject as it binds and releases its view.
    void track(NetObject& object);
    void untrack(NetObject& object);

private:
    World& world_;
    std::shared_ptr<NetClient> rooms_;
    std::shared_ptr<ChatClient> chat_;
    std::map<int, Ref<NetObject>> objects_;
};

} // namespace vl::net
