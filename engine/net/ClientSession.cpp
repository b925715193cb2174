/*
 * Runs one connection at a time: open() takes a link from the factory, poll() pumps its events
 * into the caller's handlers, and lose() ends a connection the client did not ask to end. The
 * silence timer, lastHeard_, carries over from one pass to the next.
 */
#include "engine/net/ClientSession.h"

#include "engine/net/Protocol.h"

namespace vl::net {

ClientSession::~ClientSession() {
    if (link_) link_->close();
}

bool ClientSession::open(LinkFactory& factory, const ServerEndpoint& at, double now) {
    link_ = factory(at);
    if (!link_) return false;
    kickCause_.reset();
    // Reopening before the next poll cancels the notice of the earlier close, so closed does not
    // run against the new connection.
    pendingNotice_.reset();
    // Silence counts from here: opened at 100 with a timeout of 10, a server that never answers is
    // given up after 110.
    lastHeard_ = now;
    link_->open();
    return true;
}

void ClientSession::closeByRequest() {
    if (!link_) return;
    link_->close();
    link_.reset();
    pendingNotice_ = DisconnectCause::ClientRequest;
}

void ClientSession::send(const Message& m, Delivery d) {
    if (link_) link_->send(encode(m), d);
}

void ClientSession::lose(DisconnectCause cause, const Handlers& handlers) {
    if (kickCause_) cause = *kickCause_;
    if (link_) link_->close();
    link_.reset();
    log_.message(who_ + ": disconnected (" + disconnectCauseName(cause) + ")");
    handlers.closed(cause);
}

bool ClientSession::poll(double now, double timeout, const Handlers& handlers) {
    if (pendingNotice_) {
        auto cause = *pendingNotice_;
        pendingNotice_.reset();
        handlers.closed(cause);
    }
    if (!link_) return false;
    events_.clear();
    link_->poll(events_);
    for (auto& e : events_) {
        // A handler may have called closeByRequest() and an event may have ended in lose(); what
        // is left of the batch belongs to a dead link.
        if (!link_) break;
        switch (e.kind) {
        case LinkEvent::Kind::Connected:
            lastHeard_ = now;
            handlers.connected();
            break;
        case LinkEvent::Kind::Disconnected:
            lose(e.cause, handlers);
            break;
        case LinkEvent::Kind::Received: {
            Taken taken = handlers.fastPath ? handlers.fastPath(e.data) : Taken::No;
            if (taken == Taken::Good) lastHeard_ = now;
            // Bad data leaves lastHeard_ alone, so garbage does not keep a connection alive.
            if (taken != Taken::No) break;
            auto decoded = decode(e.data, limit::kServerMessageBytes);
            if (!decoded) {
                log_.warning(who_ + ": dropped a bad message from the server: " + decoded.error());
                break;
            }
            lastHeard_ = now;
            handlers.message(*decoded);
            break;
        }
        }
    }
    if (!link_) return false;
    if (now - lastHeard_ > timeout) {
        log_.warning(who_ + ": the server has been silent for too long");
        lose(DisconnectCause::Timeout, handlers);
        return false;
    }
    return true;
}

} // namespace vl::net
