#pragma once
// The game's online services, chosen at start-up and put in the world: the cloud client
// (embedded backend on the user's data folder unless VL_CLOUD_URL names a served one) and the
// rooms and chat clients (an in-process room host for offline play unless VL_ROOMS_ADDRESS
// names a room server). The game's code reaches them through `world.services()`.
#include "engine/base/Result.h"
#include "engine/core/World.h"
#include "engine/net/LocalNetwork.h"
#include "server/backend/CloudSetup.h"
#include "server/rooms/LocalRoomHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vl::app {

using EnvLookup = std::function<std::string(const char*)>;

// Where the rooms client connects: a room server over UDP, or (no address) the in-process host.
struct RoomsTarget {
    std::string address; // empty: in-process
    std::uint16_t port = 5056;
    bool inProcess() const { return address.empty(); }
    std::string describe() const;
};

struct OnlineSetup {
    CloudSetup cloud;
    RoomsTarget rooms;

    // Reads VL_CLOUD_URL, VL_CLOUD_CA_FILE, VL_ROOMS_ADDRESS ("host" or "host:port") and
    // VL_ROOMS_PORT; a malformed address or port is an error naming the variable.
    static Result<OnlineSetup> fromEnvironment(std::string dataDir, const EnvLookup& env);
};

// Runs the room server inside the world for offline play: at each frame start the in-process
// network's clock follows the world's real time and the server handles what has arrived,
// before the world's rooms clients read their links.
class LocalRoomsSystem : public WorldSystem {
public:
    explicit LocalRoomsSystem(Log& log);
    void onFrameStart(World& world, float unscaledDt) override;

    net::LocalNetwork& network() { return network_; }
    rooms::RoomServer& server() { return host_.server(); }

private:
    net::LocalNetwork network_;
    rooms::LocalRoomHost host_;
};

// Puts the cloud client and the rooms and chat clients in the world (with the in-process room
// host when no server is named) and logs which backend and which room host the game uses.
void installOnline(World& world, const OnlineSetup& setup);

} // namespace vl::app
