#include "tests/net/Harness.h"

#include <chrono>
#include <stdexcept>

namespace vl::test {

namespace {
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

std::string transportName(Transport t) {
    return t == Transport::InProcess ? "InProcess" : "Enet";
}

Harness::Harness(Transport t, rooms::ServerLimits limits) : transport_(t) {
    log.setSink({});
    log.capture(true);
    if (t == Transport::InProcess) {
        local_ = std::make_unique<net::LocalNetwork>(42);
        local_->setConditions({0.005, 0.0, 0.0});
        localHost_ = std::make_unique<rooms::LocalRoomHost>(log, *local_, limits, 7);
    } else {
        rooms::EnetHostConfig config;
        config.port = 0;
        auto host = rooms::EnetRoomHost::open(log, config, limits, 7);
        if (!host) throw std::runtime_error(host.error());
        enetHost_ = std::move(*host);
    }
    start_ = now();
}

Harness::~Harness() {
    clients_.clear();
    if (enetHost_) enetHost_->service(0);
}

double Harness::now() const {
    return local_ ? local_->now() : steadyNow();
}

net::LinkFactory Harness::factory(net::PeerId* peer) {
    if (local_)
        return [this, peer](const net::ServerEndpoint&) {
            auto link = local_->makeLink();
            if (peer) *peer = local_->lastLinkPeer();
            return link;
        };
    std::uint16_t port = enetHost_->port();
    return [port](const net::ServerEndpoint& e) {
        net::ServerEndpoint to = e;
        to.port = port;
        return net::makeEnetClientLink(to);
    };
}

std::unique_ptr<net::ClientLink> Harness::rawLink() {
    return factory()({"127.0.0.1", 0});
}

net::NetClient& Harness::addClient(const std::string& nickname) {
    Client c;
    c.rooms = std::make_unique<net::NetClient>(log, [this] { return now(); });
    c.rooms->setNickname(nickname);
    c.peer = std::make_unique<net::PeerId>(0);
    c.rooms->setLinkFactory(factory(c.peer.get()));
    clients_.push_back(std::move(c));
    return *clients_.back().rooms;
}

net::ChatClient& Harness::addChat() {
    Client c;
    c.chat = std::make_unique<net::ChatClient>(log, [this] { return now(); });
    c.chat->setLinkFactory(factory());
    clients_.push_back(std::move(c));
    return *clients_.back().chat;
}

void Harness::dropClient(net::NetClient& target) {
    for (auto it = clients_.begin(); it != clients_.end(); ++it)
        if (it->rooms.get() == &target) {
            clients_.erase(it);
            return;
        }
}

void Harness::freeze(net::NetClient& target) {
    for (auto& c : clients_)
        if (c.rooms.get() == &target) {
            c.frozen = true;
            // In process the link's peer is cut; over ENet an unserviced client falls silent.
            if (local_) local_->silence(*c.peer);
        }
}

void Harness::pause(net::NetClient& target) {
    for (auto& c : clients_)
        if (c.rooms.get() == &target) c.frozen = true;
}

void Harness::unfreeze(net::NetClient& target) {
    for (auto& c : clients_)
        if (c.rooms.get() == &target) c.frozen = false;
}

void Harness::step() {
    if (local_) {
        local_->advance(0.01);
        localHost_->step();
    } else {
        enetHost_->service(1);
    }
    for (auto& c : clients_) {
        if (c.frozen) continue;
        if (c.rooms) c.rooms->service();
        if (c.chat) c.chat->service();
    }
}

bool Harness::until(const std::function<bool()>& cond, double seconds) {
    double end = now() + seconds;
    while (now() < end) {
        if (cond()) return true;
        step();
    }
    return cond();
}

void Harness::steps(int n) {
    for (int i = 0; i < n; ++i)
        step();
}

void Harness::runFor(double seconds) {
    double end = now() + seconds;
    while (now() < end)
        step();
}

rooms::RoomServer& Harness::server() {
    return local_ ? localHost_->server() : enetHost_->server();
}

bool enterRoom(Harness& h, net::NetClient& c, const std::string& room, net::RoomOptions options) {
    if (!c.isConnected()) {
        c.connect();
        // The link opens at the next service.
        if (!h.until([&] { return c.isConnectedAndReady(); })) return false;
    }
    if (!c.joinOrCreateRoom(room, options)) return false;
    return h.until([&] { return c.inRoom(); });
}

} // namespace vl::test
