#pragma once
// Chat on the room server: public channels with a short history, private messages between
// user ids, and friends' status between users who added each other. The server stamps every
// line with the sender's user id; a client never names itself.
// Without a session verifier a connection claims any well-formed user id that is not online;
// with one, its session token is checked and the account's uid becomes its user id.
#include "engine/base/Log.h"
#include "server/rooms/MemoryBudget.h"
#include "server/rooms/Peer.h"
#include "server/rooms/ServerLimits.h"
#include "server/rooms/SessionVerifier.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace vl::rooms {

class ChatService {
public:
    using Sender = std::function<void(net::PeerId, const net::Message&)>;

    using Finder = std::function<Peer*(net::PeerId)>;

    ChatService(Log& log, const ServerLimits& limits, MemoryBudget& budget, Sender send, Finder find);

    void setVerifier(std::unique_ptr<SessionVerifier> verifier) { verifier_ = std::move(verifier); }
    bool verifiesSessions() const { return verifier_ != nullptr; }
    // Returns false when the peer must be disconnected (refused id). With a verifier the peer
    // waits (helloPending) until poll() brings its verdict.
    bool hello(Peer& peer, const net::ChatHello& m);
    // Takes the verifier's verdicts: welcomes the accepted peers and returns the refused ones,
    // which the server disconnects.
    std::vector<net::PeerId> poll();
    void handle(Peer& peer, net::Message& m);
    void left(Peer& peer);

    std::size_t userCount() const { return users_.size(); }
    static bool validUserId(const std::string& id);
    static bool validChannel(const std::string& name);

private:
    void on(Peer& peer, net::ChatSubscribe& m);
    void on(Peer& peer, net::ChatUnsubscribe& m);
    void on(Peer& peer, net::ChatPublish& m);
    void on(Peer& peer, net::ChatPrivate& m);
    void on(Peer& peer, net::ChatAddFriends& m);
    void on(Peer& peer, net::ChatRemoveFriends& m);
    void on(Peer& peer, net::ChatSetStatus& m);
    void on(Peer& peer, net::ChatSetProperties& m);
    template <class T> void on(Peer&, T&) {} // the server passes chat messages only

    void subscribe(Peer& peer, const net::ChatSubscribe& m);
    void unsubscribe(Peer& peer, const std::vector<std::string>& channels);
    void dropSubscriber(const std::string& channel, net::PeerId peer, const std::string& userId);
    void publish(Peer& peer, const net::ChatPublish& m);
    void sendPrivate(Peer& peer, const net::ChatPrivate& m);
    void addFriends(Peer& peer, const std::vector<std::string>& users);
    void removeFriends(Peer& peer, const std::vector<std::string>& users);
    void setStatus(Peer& peer, const net::ChatSetStatus& m);
    bool welcome(Peer& peer, const std::string& userId, const std::string& appVersion);
    // Whether each of the two has added the other: only then do they see each other's status.
    bool friends(const std::string& a, const std::string& b) const;
    net::ChatFriendStatus statusOf(const std::string& userId, const std::string& viewer) const;
    void setProperties(Peer& peer, const net::ChatSetProperties& m);
    void pushStatus(const std::string& userId);
    void tellStatus(const std::string& userId, const std::string& viewer);
    void keep(std::deque<net::ChatLine>& history, net::ChatLine line);
    void forgetHistory(const std::string& channel);

    struct PendingHello {
        net::PeerId peer;
        std::string appVersion;
    };

    Log& log_;
    const ServerLimits& limits_;
    MemoryBudget& budget_;
    Sender send_;
    Finder find_;
    std::unique_ptr<SessionVerifier> verifier_;
    std::map<std::uint64_t, PendingHello> pending_; // session checks under way, by ticket
    std::uint64_t nextTicket_ = 1;
    bool historyRefused_ = false;          // logged once until a line fits again
    std::vector<SessionVerdict> verdicts_; // reused by poll()
    std::map<std::string, Peer*> users_;   // online user id -> its peer (owned by the server)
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
