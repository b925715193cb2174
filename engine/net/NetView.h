#pragma once
// A networked object's handle: its view id, who owns and who created it, how it streams, the
// observers that write and read its per-tick values, and its named remote-call handlers.
#include "engine/net/NetStream.h"
#include "engine/net/Protocol.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vl::net {

class NetClient;

// What a call's handler learns about it; the server stamps sender and time.
struct CallInfo {
    int sender = 0;
    bool senderIsMaster = false;
    double serverTime = 0;
};

using CallHandler = std::function<void(const CallInfo&, const NetArgs&)>;
using StreamObserver = std::function<void(NetStream&)>;

class NetView {
public:
    NetView(NetClient* client, int id) : client_(client), id_(id) {}
    NetView(const NetView&) = delete;
    NetView& operator=(const NetView&) = delete;

    int id() const { return id_; }
    // The owning actor, 0 for room and scene objects.
    int owner() const { return owner_; }
    int creator() const { return creator_; }
    bool isRoomObject() const { return roomObject_; }
    bool isSceneView() const { return isSceneViewId(id_); }
    const std::string& templatePath() const { return templatePath_; }
    Ownership ownership() const { return ownership_; }
    SyncMode sync() const { return sync_; }
    void setSync(SyncMode mode) { sync_ = mode; }
    std::uint8_t group() const { return group_; }
    const NetArgs& instantiationData() const { return data_; }
    Vec3 spawnPosition() const { return position_; }
    Quat spawnRotation() const { return rotation_; }

    // The actor whose stream counts: the owner while it is in the room, else the master.
    int controller() const;
    // Whether this client controls the view (its owner, or the master for room objects).
    bool isMine() const;
    bool alive() const { return client_ != nullptr; }

    // Observers run in the order added, at every serialisation tick. Returns a handle.
    int addObserver(StreamObserver observer);
    void removeObserver(int handle);
    std::size_t observerCount() const;

    // Handlers by call name: a name may have several, run in the order added. Returns a
    // handle for removeCallHandler.
    int onCall(const std::string& method, CallHandler handler);
    void removeCall(const std::string& method);
    void removeCallHandler(int handle);
    std::size_t callHandlerCount(const std::string& method) const;
    // Drops every observer and call handler (the view's object is gone).
    void clear();
    // Sends a call by name; false when the view is gone, the client is not in a room, or the
    // call is too large.
    bool call(const std::string& method, CallTarget target, NetArgs args = {});

private:
    friend class NetClient;

    NetClient* client_; // null once the view is destroyed or its client is gone
    int id_;
    int owner_ = 0;
    int creator_ = 0;
    bool roomObject_ = false;
    std::string templatePath_;
    Ownership ownership_ = Ownership::Fixed;
    SyncMode sync_ = SyncMode::Unreliable;
    std::uint8_t group_ = 0;
    NetArgs data_;
    Vec3 position_;
    Quat rotation_;

    struct Observer {
        int handle;
        StreamObserver fn;
    };
    // Observers run in place; while they run, removals leave a hole and additions wait, so
    // that an observer may add or remove observers (itself included) safely.
    void beginObservers() { ++runningObservers_; }
    void endObservers();
    std::vector<Observer> observers_;
    std::vector<Observer> addedWhileRunning_;
    int runningObservers_ = 0;
    int nextObserver_ = 1;
    struct CallEntry {
        int handle;
        CallHandler fn;
    };
    std::map<std::string, std::vector<CallEntry>> calls_;
    int nextCallHandle_ = 1;
    // Stream sequencing: an older tick from the same sender never overwrites a newer one.
    int lastStreamSender_ = 0;
    std::uint32_t lastStreamSeq_ = 0;
};

} // namespace vl::net
