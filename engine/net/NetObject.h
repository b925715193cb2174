#pragma once
// Ties an entity to its network view. The view is attached before the entity's other components
// are created, so that their onCreated sees it (and whether this client owns it); the view lives
// as long as the entity: destroying the entity, or unloading its scene, releases the view here
// and drops every observer and call handler on it. Observers and handlers registered through
// the object on behalf of a component end with that component.
//
// A call on the object reaches every handler of its name: handlers of the object's own
// components in component order, then those of components below it, each in the order added.
#include "engine/core/Component.h"
#include "engine/net/NetView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
class World;
}

namespace vl::net {

class NetClient;

class NetObject : public Component {
public:
    const std::shared_ptr<NetView>& view() const { return view_; }
    int viewId() const { return view_ ? view_->id() : 0; }
    // This client controls the view (owner, or master for room and scene objects).
    bool isMine() const { return view_ && view_->isMine(); }

    // The object a component belongs to: on its entity or above it, inactive ones included.
    static NetObject* of(const Component& component);
    // Gives a scene entity its fixed view id; call it while the scene is built. Null, with an
    // error logged, when the id is not a scene view id, the world has no rooms client, or
    // another live object holds the id.
    static NetObject* attachSceneView(Entity& entity, int viewId);

    // Stream observers and call handlers on behalf of `owner` (a component on this object or
    // below it); removed when `owner` is destroyed.
    int addObserver(Component& owner, StreamObserver observer);
    void onCall(Component& owner, const std::string& method, CallHandler handler);
    bool call(const std::string& method, CallTarget target, NetArgs args = {});

    // Engine glue: binds the view (before the entity goes live) and releases it at the end.
    void bind(NetClient& client, std::shared_ptr<NetView> view);

private:
    struct Route {
        Ref<Component> owner;
        CallHandler fn;
    };
    void route(const std::string& method, const CallInfo& info, const NetArgs& args);
    void release();

    NetClient* client_ = nullptr;
    std::shared_ptr<NetView> view_;
    std::map<std::string, std::vector<Route>> routes_;
};

} // namespace vl::net
