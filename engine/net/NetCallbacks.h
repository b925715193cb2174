#pragma once
// Callback targets of the rooms client. Override what you need; the client calls them on the
// thread that runs NetClient::service(), i.e. the main thread inside the frame.
#include "engine/net/Protocol.h"

#include <string>
#include <vector>

namespace vl::net {

struct NetPlayer {
    int actor = 0;
    std::string nickname;
    Properties properties;
    bool isLocal = false;
    // Silent for a few seconds (a paused app, a lost connection not yet timed out); the
    // server tells when it is heard again.
    bool inactive = false;
};

struct RoomInfo {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool removed = false;
    Properties properties; // lobby-visible ones
};

class NetCallbacks {
public:
    virtual ~NetCallbacks() = default;
    virtual void onConnected() {}
    virtual void onJoinedLobby() {}
    virtual void onLeftLobby() {}
    // full: the whole list (on joining the lobby); otherwise only the rooms that changed.
    virtual void onRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/, bool /*full*/) {}
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onCreateRoomFailed(NetError /*code*/, const std::string& /*message*/) {}
    virtual void onJoinRoomFailed(NetError /*code*/, const std::string& /*message*/) {}
    virtual void onJoinRandomFailed(NetError /*code*/, const std::string& /*message*/) {}
    virtual void onLeftRoom() {}
    virtual void onPlayerEntered(const NetPlayer& /*player*/) {}
    virtual void onPlayerLeft(const NetPlayer& /*player*/) {}
    virtual void onPlayerPropertiesChanged(const NetPlayer& /*player*/, const Properties& /*changed*/) {}
    virtual void onRoomPropertiesChanged(const Properties& /*changed*/) {}
    virtual void onMasterSwitched(const NetPlayer& /*newMaster*/) {}
    virtual void onPlayerActivityChanged(const NetPlayer& /*player*/) {}
    virtual void onDisconnected(DisconnectCause /*cause*/) {}
};

} // namespace vl::net
