#pragma once
// Runs the room server on an in-process network: tests and offline play step it in lock-step
// with their clients, on the network's virtual clock.
#include "engine/net/LocalNetwork.h"
#include "server/rooms/RoomServer.h"

namespace vl::rooms {

class LocalRoomHost {
public:
    LocalRoomHost(Log& log, net::LocalNetwork& network, ServerLimits limits = {}, std::uint64_t seed = 1)
        : network_(network), server_(log, network.transport(), network.clock(), limits, seed) {}

    // Delivers what has arrived by the network's current time, then runs the server's timers.
    void step() {
        events_.clear();
        network_.pollServer(events_);
        for (const auto& e : events_)
            server_.handle(e);
        server_.tick();
    }

    RoomServer& server() { return server_; }

private:
    net::LocalNetwork& network_;
    RoomServer server_;
    std::vector<net::PeerEvent> events_;
};

} // namespace vl::rooms
