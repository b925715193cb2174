// The room server under two attacks, over ENet on loopback:
// - a burst of 5,000 forged connects from 100 addresses, with a real client connecting during
//   it: how long the client is kept out (goal 0), and how many replies each forged connect got;
// - 100 peers, each in a room of its own, sending buffered calls as fast as their rate limits
//   allow: the process's resident memory, which the server-wide budget bounds.
#include "bench/rooms/AttackBench.h"

#include "engine/net/EnetClientLink.h"
#include "engine/net/NetClient.h"
#include "server/rooms/EnetRoomHost.h"
#include "tests/net/ForgedConnects.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace vl::bench {

namespace {

using namespace vl::net;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

double rssMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The server on a thread of its own for the length of a scenario.
struct ServedHost {
    ServedHost(Log& log, rooms::ServerLimits limits, std::size_t handshakesPerAddress = 8) {
        rooms::EnetHostConfig config;
        config.port = 0;
        config.handshake.perAddress = handshakesPerAddress;
        auto opened = rooms::EnetRoomHost::open(log, config, limits);
        if (!opened) {
            std::fprintf(stderr, "cannot start the server: %s\n", opened.error().c_str());
            std::exit(1);
        }
        host = std::move(*opened);
        thread = std::thread([this] {
            while (!stop)
                host->service(1);
        });
    }
    ~ServedHost() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    std::unique_ptr<rooms::EnetRoomHost> host;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Seconds until a fresh client is connected and welcomed, or the limit.
double connectSeconds(Log& log, std::uint16_t port, double limit) {
    auto start = Clock::now();
    NetClient client(log,
                     [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); });
    client.setLinkFactory([port](const ServerEndpoint&) { return makeEnetClientLink({"127.0.0.1", port}); });
    client.connect();
    while (!client.isConnectedAndReady() && since(start) < limit) {
        client.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return since(start);
}

} // namespace

void runHandshakeFlood(Log& log) {
    ServedHost served(log, {});
    std::uint16_t port = served.host->port();
    double baseline = connectSeconds(log, port, 20);
    test::ForgedConnects forged;
    if (!forged.open(100)) {
        std::fprintf(stderr, "cannot bind the forging sockets on 127.0.1.x\n");
        return;
    }
    auto burstStart = Clock::now();
    std::thread attacker([&] { forged.burst(port, 5000); });
    double during = connectSeconds(log, port, 20);
    attacker.join();
    double burst = since(burstStart);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    std::size_t replies = forged.drainReplies();
    std::printf("handshake flood: 5000 forged connects from 100 addresses in %.3f s; a fresh client "
                "connected in %.3f s (%.3f s without the flood)\n",
                burst, during, baseline);
    std::printf("handshake_flood_lockout_s: %.3f\n", std::max(0.0, during - baseline));
    std::printf("forged_connect_replies: %.3f\n", static_cast<double>(replies) / 5000.0);
}

void runBufferFlood(Log& log, double seconds) {
    rooms::ServerLimits limits;
    limits.memoryBudgetBytes = 32 * 1024 * 1024;
    double before = rssMb();
    constexpr int kPeers = 100;
    // The flooding peers all come from loopback here; on a network they would come from many.
    ServedHost served(log, limits, kPeers);
    std::uint16_t port = served.host->port();
    std::vector<std::unique_ptr<ClientLink>> links;
    for (int i = 0; i < kPeers; ++i) {
        links.push_back(makeEnetClientLink({"127.0.0.1", port}));
        links.back()->open();
    }
    std::vector<LinkEvent> events;
    int connected = 0;
    auto pump = [&] {
        for (auto& l : links) {
            events.clear();
            l->poll(events);
            for (const auto& e : events)
                if (e.kind == LinkEvent::Kind::Connected) ++connected;
            l->flush();
        }
    };
    auto start = Clock::now();
    while (connected < kPeers && since(start) < 20.0) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double connectTime = since(start);
    for (int i = 0; i < kPeers; ++i) {
        links[static_cast<std::size_t>(i)]->send(encode(Hello{"1", "flood", {}}), Delivery::Reliable);
        links[static_cast<std::size_t>(i)]->send(encode(CreateRoom{"flood-" + std::to_string(i), {}}),
                                                 Delivery::Reliable);
    }
    // 30 calls of 7 KB a second per peer: under its byte rate, so none is dropped for flooding, and
    // slow enough that the clients in this process do not queue what the server has not taken.
    Bytes call = encode(Call{1, "m", CallTarget::AllBuffered, {std::string(7000, 'x')}});
    double peak = 0;
    start = Clock::now();
    long sent = 0;
    while (since(start) < seconds) {
        long due = static_cast<long>(since(start) * 30);
        for (; sent < due; ++sent)
            for (auto& l : links)
                l->send(call, Delivery::Reliable);
        pump();
        peak = std::max(peak, rssMb());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double offered =
        static_cast<double>(sent) * kPeers * static_cast<double>(call.size()) / (1024.0 * 1024.0);
    std::printf("buffer flood: %d of %d peers connected in %.1f s \n", connected, kPeers, connectTime);
    std::printf("buffer flood: %d peers offered %.0f MB of buffered calls in %.1f s; budget %.0f MB; "
                "process RSS %.1f MB before\n",
                kPeers, offered, seconds, static_cast<double>(limits.memoryBudgetBytes) / (1024.0 * 1024.0),
                before);
    served.stop = true;
    served.thread.join();
    std::printf("buffer flood: the server kept %.1f MB of buffered calls\n",
                static_cast<double>(served.host->server().memory().used()) / (1024.0 * 1024.0));
    std::printf("rss_mb_under_buffer_flood: %.1f\n", peak);
}

} // namespace vl::bench
