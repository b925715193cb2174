#pragma once
// The connection loop the rooms and chat clients share: opens the link, greets the server when
// the link comes up, decodes what arrives and hands it on, and notices the link going down or
// the server falling silent. A close the client asked for is told at the next poll, so that the
// caller's own code is not re-entered; a kick notice from the server names the cause of the
// drop that follows.
#include "engine/base/Log.h"
#include "engine/net/Link.h"
#include "engine/net/Protocol.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vl::net {

class ClientSession {
public:
    // What a message taken by the fast path was.
    enum class Taken { No, Good, Bad };
    struct Handlers {
        std::function<void()> connected;                              // send the greeting here
        std::function<Taken(std::span<const std::uint8_t>)> fastPath; // optional: read in place
        std::function<void(Message&)> message;
        std::function<void(DisconnectCause)> closed; // the link is gone (state, listeners)
    };

    // `who` prefixes log lines ("rooms client").
    ClientSession(Log& log, std::string who) : log_(log), who_(std::move(who)) {}
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    bool open(LinkFactory& factory, const ServerEndpoint& at, double now);
    // The client's own close; `closed` runs with ClientRequest at the next poll.
    void closeByRequest();
    bool isOpen() const { return static_cast<bool>(link_); }
    // Null while closed.
    ClientLink* link() const { return link_.get(); }
    void send(const Message& m, Delivery d = Delivery::Reliable);
    // The server said it is closing the connection, and why.
    void noteKick(DisconnectCause cause) { kickCause_ = cause; }

    // One pass of the loop; true while the link is open afterwards.
    bool poll(double now, double timeout, const Handlers& handlers);

private:
    void lose(DisconnectCause cause, const Handlers& handlers);

    Log& log_;
    std::string who_;
    std::unique_ptr<ClientLink> link_;
    std::vector<LinkEvent> events_;
    double lastHeard_ = 0;
    std::optional<DisconnectCause> kickCause_, pendingNotice_;
};

} // namespace vl::net
