#pragma once
// Chat on the room server: public channels with a short history, private messages between
// user ids, and friends' status pushed to everyone who added a user. The server stamps every
// line with the sender's user id; a client never names itself.
#include "engine/base/Log.h"
#include "server/rooms/Peer.h"
#include "server/rooms/ServerLimits.h"

#include <deque>
#include <functional>
#include <map>
#include <set>

namespace vl::rooms {

// Decides whether a connection may use a user id (e.g. by checking a session token). The
// default accepts any well-formed id that is not already online.
using ChatAuthenticator = std::function<bool(const std::string& userId, const std::string& token)>;

class ChatService {
public:
    using Sender = std::function<void(net::PeerId, const net::Message&)>;

    ChatService(Log& log, const ServerLimits& limits, Sender send);

    void setAuthenticator(ChatAuthenticator auth) { auth_ = std::move(auth); }
    // Returns false when the peer must be disconnected (refused id).
    bool hello(Peer& peer, const net::ChatHello& m);
    void handle(Peer& peer, net::Message& m);
    void left(Peer& peer);

    std::size_t userCount() const { return users_.size(); }
    static bool validUserId(const std::string& id);
    static bool validChannel(const std::string& name);

private:
    void subscribe(Peer& peer, const net::ChatSubscribe& m);
    void unsubscribe(Peer& peer, const std::vector<std::string>& channels);
    void dropSubscriber(const std::string& channel, net::PeerId peer, const std::string& userId);
    void publish(Peer& peer, const net::ChatPublish& m);
    void sendPrivate(Peer& peer, const net::ChatPrivate& m);
    void addFriends(Peer& peer, const std::vector<std::string>& users);
    void removeFriends(Peer& peer, const std::vector<std::string>& users);
    void setStatus(Peer& peer, const net::ChatSetStatus& m);
    void setProperties(Peer& peer, const net::ChatSetProperties& m);
    net::ChatFriendStatus statusOf(const std::string& userId) const;
    void pushStatus(const std::string& userId);

    Log& log_;
    const ServerLimits& limits_;
    Sender send_;
    ChatAuthenticator auth_;
    std::map<std::string, Peer*> users_; // online user id -> its peer (owned by the server)
    std::map<std::string, std::set<net::PeerId>> subscribers_;
    std::map<std::string, std::deque<net::ChatLine>> history_;
    // What a channel keeps while anyone is subscribed: the last line id (ids restart when the
    // channel empties), its properties and its users' properties.
    struct ChannelState {
        std::int32_t lastId = 0;
        net::Properties properties;
        std::map<std::string, net::Properties> users;
    };
    std::map<std::string, ChannelState> channels_;
    std::map<std::string, std::set<std::string>> watchers_; // user -> users who added them
};

} // namespace vl::rooms
