#pragma once
// One connection as the server sees it. A peer says Hello (rooms) or ChatHello (chat) first;
// until then it may send nothing else.
#include "engine/net/Link.h"
#include "server/rooms/FloodGuard.h"

#include <set>
#include <string>
#include <vector>

namespace vl::rooms {

struct Room;

enum class PeerKind { Unknown, Rooms, Chat };

struct Peer {
    net::PeerId id = 0;
    PeerKind kind = PeerKind::Unknown;
    std::string appVersion;
    std::string nickname;
    net::Properties properties; // kept while outside a room
    bool inLobby = false;
    Room* room = nullptr; // the room it is in (rooms outlive their members)
    int actor = 0;

    double connectedAt = 0;    // it must say hello within ServerLimits::helloTimeout
    bool helloPending = false; // its chat hello waits for the session check
    double lastHeard = 0;
    bool closing = false; // kicked; waiting for the transport to let go
    TokenBucket messages, streams, bytes, chat;
    StrikeCounter strikes;
    double logWindowStart = 0;
    int logLines = 0;

    // Chat.
    std::string userId;
    std::set<std::string> channels;
    std::set<std::string> friends;
    int status = 0;
    bool hasStatusMessage = false;
    std::vector<std::string> statusMessage;
};

} // namespace vl::rooms
