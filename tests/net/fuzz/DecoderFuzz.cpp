// Fuzz target: arbitrary bytes through the decoder, and through a live room server as the
// messages of a client that has already joined a room with an honest player.
#include "engine/net/LocalNetwork.h"
#include "engine/net/Protocol.h"
#include "server/rooms/LocalRoomHost.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace vl;
using namespace vl::net;

// The server under attack lives for the whole run: state left by one input meets the next.
struct Target {
    Target() : host(log, network) {
        log.setSink({});
        honest = network.makeLink();
        attacker = network.makeLink();
        honest->open();
        attacker->open();
        step();
        honest->send(encode(Hello{"1", "honest", {}}), Delivery::Reliable);
        honest->send(encode(JoinOrCreate{"R", {}}), Delivery::Reliable);
        attacker->send(encode(Hello{"1", "fuzz", {}}), Delivery::Reliable);
        step();
        attacker->send(encode(JoinRoom{"R"}), Delivery::Reliable);
        step();
    }
    void step() {
        network.advance(0.01);
        host.step();
        std::vector<LinkEvent> events;
        honest->poll(events);
        for (auto& e : events)
            if (e.kind == LinkEvent::Kind::Received && !decode(e.data))
                std::abort(); // the server sent garbage
        events.clear();
        attacker->poll(events);
    }
    Log log;
    LocalNetwork network;
    rooms::LocalRoomHost host;
    std::unique_ptr<ClientLink> honest, attacker;
};

} // namespace

std::vector<std::vector<std::uint8_t>> vl::fuzz::seeds() {
    return {
        encode(Hello{"1", "n", {{"Ready", false}}}),
        encode(CreateRoom{"R", RoomOptions{6, true, true, true, {{"scene", std::string("S")}}, {"scene"}}}),
        encode(Instantiate{
            1000001, "Player Cars/x", false, {}, {}, Ownership::Fixed, SyncMode::Unreliable, 0, {1, 2.0f}}),
        encode(Call{1, "m", CallTarget::AllBuffered, {std::string("a"), std::vector<float>{1, 2}, Vec3{}}}),
        encode(Stream{1000001, 3, false, {{1, 2}, {}}}),
        encode(SetRoomProps{{{"a", 1}, {"k", true}}, true, false}),
        encode(ChatSubscribe{{"All"}, 5}),
        encode(Destroy{1000001}),
        encode(LoadScene{{2, ""}}),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto decoded = decode(std::span<const std::uint8_t>(data, size));
    if (decoded) {
        // Whatever decodes must encode back to the same bytes.
        Bytes again = encode(*decoded);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    static Target target; // libFuzzer's entry point has no other place to keep state
    target.attacker->send(std::span<const std::uint8_t>(data, size),
                          size % 2 ? Delivery::Unreliable : Delivery::Reliable);
    target.step();
    return 0;
}
