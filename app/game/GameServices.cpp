/*
 * Turns environment variables into an OnlineSetup, then builds the matching clients in the world.
 * An empty rooms address is the switch: it selects the in-process host, while any other value is a
 * server to connect to. In the in-process case LocalRoomsSystem owns both the network and the
 * host, and the rooms and chat clients get their links from that network.
 */
#include "GameServices.h"

#include "engine/net/NetSystem.h"

#include <charconv>

namespace vl::app {

namespace {
// The whole text must be digits: from_chars takes no leading space or sign, and "5056x" leaves a
// rest. The range check comes before the cast, so 70000 is refused rather than wrapped.
Result<std::uint16_t> parsePort(std::string_view text, const char* variable) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value == 0 || value > 65535)
        return Result<std::uint16_t>::failure(
            std::string(variable) + " needs a port from 1 to 65535, not \"" + std::string(text) + "\"");
    return static_cast<std::uint16_t>(value);
}
} // namespace

std::string RoomsTarget::describe() const {
    if (inProcess()) return "the in-process room host (offline play)";
    return "the room server at " + address + ":" + std::to_string(port);
}

Result<OnlineSetup> OnlineSetup::fromEnvironment(std::string dataDir, const EnvLookup& env) {
    using R = Result<OnlineSetup>;
    OnlineSetup s;
    s.cloud = CloudSetup::fromEnvironment(std::move(dataDir), env);
    if (std::string port = env("VL_ROOMS_PORT"); !port.empty()) {
        auto p = parsePort(port, "VL_ROOMS_PORT");
        if (!p) return R::failure(p.error());
        s.rooms.port = *p;
    }
    std::string address = env("VL_ROOMS_ADDRESS");
    // "host:port"; a bracketed IPv6 address keeps its colons ("[::1]:5056").
    auto colon = address.rfind(':');
    // Without brackets, a port is seen only if there is exactly one colon, so "::1" is all host.
    // In "[::1]" the last colon does not follow the closing bracket, so there is no port either.
    bool hasPort =
        colon != std::string::npos &&
        (address.front() == '[' ? colon > 0 && address[colon - 1] == ']' : address.find(':') == colon);
    if (hasPort) {
        auto p = parsePort(std::string_view(address).substr(colon + 1), "VL_ROOMS_ADDRESS");
        if (!p) return R::failure(p.error());
        // This comes after VL_ROOMS_PORT was read, so a port within the address wins.
        s.rooms.port = *p;
        address.resize(colon);
    }
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    // ":5056" would otherwise leave an empty address and silently select the in-process host.
    if (hasPort && address.empty()) return R::failure("VL_ROOMS_ADDRESS names a port but no host");
    s.rooms.address = std::move(address);
    return s;
}

// host_ is built from network_, so network_ must stay declared before it in the class.
LocalRoomsSystem::LocalRoomsSystem(Log& log) : host_(log, network_) {}

void LocalRoomsSystem::onFrameStart(World& world, float) {
    // The clients stamp their messages with the world's real time; the server's clock is the
    // network's, so both are kept on the same time line.
    double now = world.clock().realSeconds();
    // The clock only moves forward, by the difference: from 2.00 to 2.02 it advances 0.02. The
    // host is stepped even when no time has passed.
    if (now > network_.now()) network_.advance(now - network_.now());
    host_.step();
}

void installOnline(World& world, const OnlineSetup& setup) {
    Log& log = world.log();
    log.message("cloud: " + setup.cloud.describe());
    world.services().put<CloudClient>(std::shared_ptr<CloudClient>(makeCloudClient(setup.cloud, log)));

    std::shared_ptr<LocalRoomsSystem> local;
    if (setup.rooms.inProcess()) {
        // Added before the network system, so the server answers before the clients read.
        local = std::make_shared<LocalRoomsSystem>(log);
        world.addSystem(local);
        world.services().put<LocalRoomsSystem>(local);
    }
    auto& net = net::NetSystem::install(world);
    // Rooms and chat are always pointed at the same place, either the local network or the named
    // server.
    if (local) {
        net.rooms().setLinkFactory(local->network().linkFactory());
        net.chat().setLinkFactory(local->network().linkFactory());
    } else {
        net.rooms().settings().address = setup.rooms.address;
        net.rooms().settings().port = setup.rooms.port;
        net.chat().settings().address = setup.rooms.address;
        net.chat().settings().port = setup.rooms.port;
    }
    log.message("rooms: " + setup.rooms.describe());
}

} // namespace vl::app
