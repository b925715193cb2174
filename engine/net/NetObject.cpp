/*
 * Connects an entity to its network view and spreads incoming calls over the components that asked
 * for them. bind stores the view, enters the object in NetSystem's id map and arranges for release
 * to run on destruction. Until then, components register through addObserver and onCall. The view
 * hands a call to route, which picks the handlers from routes_ by call name and runs them in
 * component order.
 */
#include "engine/net/NetObject.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetSystem.h"

#include <algorithm>

namespace vl::net {

NetObject* NetObject::of(const Component& component) {
    return component.entity().findInParents<NetObject>(true);
}

NetObject* NetObject::attachSceneView(Entity& entity, int viewId) {
    World& world = entity.world();
    auto* system = world.system<NetSystem>();
    if (!system) {
        world.log().error("'" + entity.name() + "' can't have a scene view: the world has no rooms client");
        return nullptr;
    }
    if (!isSceneViewId(viewId)) {
        world.log().error("'" + entity.name() + "' can't have scene view " + std::to_string(viewId) +
                          ": scene view ids run from 1 to " + std::to_string(kViewIdsPerActor - 1));
        return nullptr;
    }
    if (NetObject* holder = system->object(viewId)) {
        world.log().error("'" + entity.name() + "' can't have scene view " + std::to_string(viewId) + ": '" +
                          holder->name() + "' has it");
        return nullptr;
    }
    // The checks above come before anything is registered or added, so a refused id leaves the
    // entity without a NetObject.
    auto view = system->rooms().registerSceneView(viewId);
    if (!view) return nullptr;
    auto& object = entity.add<NetObject>();
    object.bind(system->rooms(), std::move(view));
    return &object;
}

void NetObject::bind(NetClient& client, std::shared_ptr<NetView> view) {
    client_ = &client;
    view_ = std::move(view);
    // view_ has to be set by now: track files the object under viewId(), which is 0 without a
    // view.
    if (auto* system = world().system<NetSystem>()) system->track(*this);
    whenDestroyed([this] { release(); });
}

void NetObject::release() {
    if (!view_) return;
    // untrack finds the entry through viewId(), so view_ is kept and not reset here.
    if (auto* system = world().system<NetSystem>()) system->untrack(*this);
    if (client_) client_->release(*view_);
    routes_.clear();
}

int NetObject::addObserver(Component& owner, StreamObserver observer) {
    // 0 means nothing was registered; real handles start at 1.
    if (!view_ || !view_->alive() || !owner.isAlive()) return 0;
    int handle = view_->addObserver(std::move(observer));
    // The owner may outlive this object, so the callback holds a Ref and checks it instead of
    // capturing this.
    Ref<NetObject> self = refAs<NetObject>();
    owner.whenDestroyed([self, handle] {
        if (NetObject* o = self.get(); o && o->view_) o->view_->removeObserver(handle);
    });
    return handle;
}

void NetObject::onCall(Component& owner, const std::string& method, CallHandler handler) {
    if (!view_ || !view_->alive() || !owner.isAlive()) return;
    auto& routes = routes_[method];
    if (routes.empty())
        view_->onCall(
            method, [this, method](const CallInfo& info, const NetArgs& args) { route(method, info, args); });
    routes.push_back({owner.ref(), std::move(handler)});
}

bool NetObject::call(const std::string& method, CallTarget target, NetArgs args) {
    return view_ && view_->call(method, target, std::move(args));
}

void NetObject::route(const std::string& method, const CallInfo& info, const NetArgs& args) {
    auto it = routes_.find(method);
    if (it == routes_.end()) return;
    std::erase_if(it->second, [](const Route& r) { return !r.owner; });
    // Copied: a handler may register more, or destroy components.
    auto routes = it->second;
    // With three components on this entity, their handlers get positions 0 to 2. An owner further
    // down isn't found and gets 3, and the stable sort keeps such handlers in the order they were
    // added.
    auto position = [this](const Route& r) {
        const auto& comps = entity().components();
        Component* c = r.owner.get();
        auto at = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
        return static_cast<std::size_t>(at - comps.begin()); // components below come after, as added
    };
    std::stable_sort(routes.begin(), routes.end(),
                     [&](const Route& a, const Route& b) { return position(a) < position(b); });
    for (auto& r : routes) {
        if (!r.owner) continue; // destroyed by an earlier handler
        try {
            r.fn(info, args);
        } catch (const std::exception& e) {
            world().log().error("rooms client: call '" + method + "' on " + r.owner->displayName() +
                                " failed: " + e.what());
        }
    }
}

} // namespace vl::net
