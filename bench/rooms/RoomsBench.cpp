// rooms_bench: rooms of 8 clients over real ENet on loopback, each client streaming one car's
// three observers (25, 9 and 26 values) at 50 ticks a second. For each room count it prints the
// server's CPU, deliveries per second, p50/p99 delivery latency and bytes per second per client,
// then runs a bare ENet relay of packets of the same sizes as the transport's limit. Last come
// two attacks (AttackBench.cpp): a forged-connect flood and a buffered-call flood.
//
//   rooms_bench [--rooms 1,10,25,50] [--seconds 5] [--warmup 2] [--threads <cores - 2>]
//               [--attacks only|no]
#include "bench/rooms/AttackBench.h"
#include "engine/net/EnetClientLink.h"
#include "engine/net/NetClient.h"
#include "server/rooms/EnetRoomHost.h"

#include <enet/enet.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace vl;
using namespace vl::net;
using Clock = std::chrono::steady_clock;

constexpr int kPlayersPerRoom = 8;
constexpr int kTickRate = 50;

struct Options {
    std::vector<int> rooms = {1, 10, 25, 50};
    double seconds = 5;
    double warmup = 2;
    int threads = std::max(2, static_cast<int>(std::thread::hardware_concurrency()) - 2);
    std::string attacks = "yes"; // "only" skips the room runs, "no" the attacks
};

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Microseconds since the run started, carried in the stream to time each delivery.
struct Epoch {
    Clock::time_point start = Clock::now();
    std::int32_t micros() const {
        return static_cast<std::int32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    }
    double seconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }
};

struct Samples {
    std::mutex mutex;
    std::vector<std::int32_t> latencies; // microseconds
    std::uint64_t delivered = 0;
    void add(std::vector<std::int32_t>& l, std::uint64_t n) {
        std::lock_guard lock(mutex);
        latencies.insert(latencies.end(), l.begin(), l.end());
        delivered += n;
        l.clear();
    }
};

struct Figures {
    double serverCpu = 0; // fraction of one core
    double deliveredPerSec = 0;
    double p50Ms = 0, p99Ms = 0;
    double payloadBytesPerClient = 0; // per second, both directions
    double wireBytesPerClient = 0;
};

double percentile(std::vector<std::int32_t>& v, double p) {
    if (v.empty()) return 0;
    std::size_t k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k] / 1000.0;
}

// The car's three observers in the order the car writes them.
void writeCarState(NetStream& s, std::int32_t stamp) {
    for (int i = 0; i < 7; ++i)
        s.write(0.1f * static_cast<float>(i)); // inputs, rpm
    s.write(static_cast<int>(stamp));          // gear slot carries the send time
    s.write(false), s.write(true), s.write(true);
    s.write(1), s.write(1);
    s.write(0.4f), s.write(0.4f);
    for (int i = 0; i < 5; ++i)
        s.write(i % 2 == 0);
    s.write(Vec3{10, 0.5f, -3}), s.write(Quat{0, 0.38f, 0, 0.92f}), s.write(Vec3{12, 0, 1}),
        s.write(Vec3{0, 0.1f, 0});
    s.write(true);
}
void writeScores(NetStream& s) {
    s.write(1234.5f), s.write(0.0f), s.write(3), s.write(88.2f), s.write(140.0f), s.write(1.25f), s.write(2),
        s.write(0), s.write(7);
}
void writeLooks(NetStream& s) {
    for (int i = 0; i < 4; ++i)
        s.write(Vec3{1, 1, 1});
    for (int i = 0; i < 14; ++i)
        s.write(i);
    for (int i = 0; i < 4; ++i)
        s.write(static_cast<float>(i));
    s.write(std::string("34 VL 123")), s.write(true), s.write(false), s.write(2);
}

// ENet walks every peer slot at each flush, so both servers get the same headroom.
int peerSlots(int rooms) {
    return std::max(64, rooms * kPlayersPerRoom * 2);
}

// ---- the rooms server ----

Figures runRooms(int rooms, const Options& o, Log& log) {
    rooms::EnetHostConfig config;
    config.port = 0;
    rooms::ServerLimits limits;
    limits.maxPeers = peerSlots(rooms);
    auto opened = rooms::EnetRoomHost::open(log, config, limits);
    if (!opened) {
        std::fprintf(stderr, "cannot start the server: %s\n", opened.error().c_str());
        std::exit(1);
    }
    auto& host = **opened;
    std::uint16_t port = host.port();
    Epoch epoch;
    std::atomic<bool> stop{false}, measuring{false};
    std::atomic<double> serverCpu{0};

    std::thread server([&] {
        pthread_setname_np(pthread_self(), "rooms-server");
        double cpuStart = 0;
        bool started = false;
        while (!stop) {
            host.service(1);
            if (measuring && !started) {
                started = true;
                cpuStart = threadCpuSeconds();
            }
        }
        serverCpu = threadCpuSeconds() - cpuStart;
    });

    int clients = rooms * kPlayersPerRoom;
    Samples samples;
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    int threads = std::min(o.threads, clients);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<std::unique_ptr<NetClient>> mine;
            std::vector<std::int32_t> local;
            std::uint64_t delivered = 0;
            for (int i = t; i < clients; i += threads) {
                auto c = std::make_unique<NetClient>(log, [&epoch] { return epoch.seconds(); });
                c->settings().port = port;
                c->setLinkFactory(enetLinkFactory());
                c->setNickname("p" + std::to_string(i));
                c->connect();
                mine.push_back(std::move(c));
            }
            std::vector<int> roomOf;
            for (int i = t; i < clients; i += threads)
                roomOf.push_back(i / kPlayersPerRoom);
            std::vector<bool> joined(mine.size(), false), spawned(mine.size(), false);
            // Each client joins at its own millisecond of the tick, so that the clients' ticks
            // (which start when they enter their room) are spread as independent players' are.
            std::vector<double> joinAt(mine.size(), -1);
            std::vector<std::set<int>> watched(mine.size());
            std::vector<std::size_t> viewsSeen(mine.size(), 0);
            while (!stop) {
                for (std::size_t k = 0; k < mine.size(); ++k) {
                    NetClient& c = *mine[k];
                    c.service();
                    if (!joined[k] && c.isConnectedAndReady() && joinAt[k] < 0) {
                        double now = epoch.seconds();
                        double slot = static_cast<double>((t + k * threads) % 20) / 1000.0;
                        joinAt[k] = now - std::fmod(now, 0.02) + 0.02 + slot;
                    }
                    if (!joined[k] && joinAt[k] >= 0 && epoch.seconds() >= joinAt[k] && !c.inRoom()) {
                        RoomOptions ro;
                        ro.maxPlayers = kPlayersPerRoom;
                        c.joinOrCreateRoom("room" + std::to_string(roomOf[k]), ro);
                        joined[k] = true;
                    }
                    if (c.inRoom() && !spawned[k]) {
                        spawned[k] = true;
                        auto car = c.instantiate("Player Cars/brz", {}, {}, {});
                        car->addObserver([&epoch](NetStream& s) { writeCarState(s, epoch.micros()); });
                        car->addObserver([](NetStream& s) { writeScores(s); });
                        car->addObserver([](NetStream& s) { writeLooks(s); });
                        ++ready;
                    }
                    if (c.inRoom() && c.viewCount() != viewsSeen[k]) {
                        viewsSeen[k] = c.viewCount();
                        // Watch every other car that has appeared.
                        for (int actor = 1; actor <= 64; ++actor) {
                            int id = actor * kViewIdsPerActor + 1;
                            if (actor == c.localActor() || watched[k].count(id)) continue;
                            auto v = c.view(id);
                            if (!v) continue;
                            watched[k].insert(id);
                            v->addObserver([&, &measuringRef = measuring](NetStream& s) {
                                for (int i = 0; i < 7; ++i)
                                    s.readFloat();
                                std::int32_t sent = s.readInt();
                                if (measuringRef) {
                                    local.push_back(epoch.micros() - sent);
                                    ++delivered;
                                }
                            });
                            v->addObserver([](NetStream& s) {
                                while (s.hasMore() && !s.failed())
                                    s.readFloat();
                            });
                            v->addObserver([](NetStream&) {});
                        }
                    }
                }
                if (local.size() > 4096) samples.add(local, 0);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            samples.add(local, delivered);
        });
    }

    // Wait for every car, then warm up and measure.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (ready < clients && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ready < clients)
        std::fprintf(stderr, "only %d of %d clients got into their rooms\n", ready.load(), clients);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    auto stats0 = host.server().stats();
    auto wireOut0 = static_cast<std::uint32_t>(host.wireBytesSent());
    auto wireIn0 = static_cast<std::uint32_t>(host.wireBytesReceived());
    measuring = true;
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    measuring = false;
    double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    auto stats1 = host.server().stats();
    auto wireOut1 = static_cast<std::uint32_t>(host.wireBytesSent());
    auto wireIn1 = static_cast<std::uint32_t>(host.wireBytesReceived());
    stop = true;
    for (auto& w : workers)
        w.join();
    server.join();

    Figures r;
    r.serverCpu = serverCpu / elapsed; // the server thread's CPU over the measured window and the wind-down
    r.deliveredPerSec = static_cast<double>(samples.delivered) / elapsed;
    r.p50Ms = percentile(samples.latencies, 0.50);
    r.p99Ms = percentile(samples.latencies, 0.99);
    double payload =
        static_cast<double>((stats1.bytesIn - stats0.bytesIn) + (stats1.bytesOut - stats0.bytesOut));
    r.payloadBytesPerClient = payload / elapsed / clients;
    double wire =
        static_cast<double>(static_cast<std::uint32_t>(wireOut1 - wireOut0) +
                            static_cast<std::uint64_t>(static_cast<std::uint32_t>(wireIn1 - wireIn0)));
    r.wireBytesPerClient = wire / elapsed / clients;
    return r;
}

// ---- the bare ENet relay: same packet sizes and fan-out, no protocol ----

Figures runBareRelay(int rooms, std::size_t inSize, std::size_t outSize, const Options& o) {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* host = enet_host_create(&address, static_cast<std::size_t>(peerSlots(rooms)), 2, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    Epoch epoch;
    std::atomic<bool> stop{false}, measuring{false};
    std::atomic<double> serverCpu{0};
    std::atomic<std::uint64_t> wire{0};
    int clients = rooms * kPlayersPerRoom;

    std::thread server([&] {
        pthread_setname_np(pthread_self(), "bare-server");
        // Peers are grouped in connection order, eight to a room.
        std::vector<std::vector<ENetPeer*>> groups(static_cast<std::size_t>(rooms));
        int connected = 0;
        double cpuStart = 0;
        bool started = false;
        std::uint32_t wire0 = 0;
        ENetEvent e;
        while (!stop) {
            if (enet_host_service(host, &e, 1) > 0) {
                do {
                    if (e.type == ENET_EVENT_TYPE_CONNECT) {
                        auto g = static_cast<std::size_t>(connected++ / kPlayersPerRoom);
                        e.peer->data = reinterpret_cast<void*>(g + 1);
                        if (g < groups.size()) groups[g].push_back(e.peer);
                    } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                        auto g = reinterpret_cast<std::size_t>(e.peer->data) - 1;
                        // Relay a packet of the relayed size, with the sender's time stamp.
                        ENetPacket* out = enet_packet_create(nullptr, outSize, 0);
                        std::memcpy(out->data, e.packet->data, 4);
                        for (ENetPeer* p : groups[g])
                            if (p != e.peer) enet_peer_send(p, 1, out);
                        if (out->referenceCount == 0) enet_packet_destroy(out);
                        enet_packet_destroy(e.packet);
                    }
                } while (enet_host_check_events(host, &e) > 0);
            }
            enet_host_flush(host);
            if (measuring && !started) {
                started = true;
                cpuStart = threadCpuSeconds();
                wire0 = host->totalSentData + host->totalReceivedData;
            }
            if (!measuring && started && wire == 0)
                wire = host->totalSentData + host->totalReceivedData - wire0;
        }
        serverCpu = threadCpuSeconds() - cpuStart;
    });

    Samples samples;
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    int threads = std::min(o.threads, clients);
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            struct C {
                ENetHost* host;
                ENetPeer* peer;
                double nextTick = 0;
            };
            std::vector<C> mine;
            for (int i = t; i < clients; i += threads) {
                ENetHost* h = enet_host_create(nullptr, 1, 2, 0, 0);
                ENetAddress to{};
                enet_address_set_host_ip(&to, "127.0.0.1");
                to.port = bound.port;
                // Each client ticks on its own phase, as real clients (and NetClient) do.
                mine.push_back({h, enet_host_connect(h, &to, 2, 0), (i % 20) / 1000.0});
                // Connect one at a time so that the grouping follows the client order.
                ENetEvent e;
                while (enet_host_service(h, &e, 5) >= 0 && e.type != ENET_EVENT_TYPE_CONNECT) {
                }
                ++ready;
            }
            std::vector<std::int32_t> local;
            std::uint64_t delivered = 0;
            Bytes payload(inSize, 0);
            while (!stop) {
                double now = epoch.seconds();
                for (auto& c : mine) {
                    if (now >= c.nextTick) {
                        while (c.nextTick <= now)
                            c.nextTick += 1.0 / kTickRate; // keeps the phase
                        std::int32_t now = epoch.micros();
                        std::memcpy(payload.data(), &now, 4);
                        enet_peer_send(c.peer, 1, enet_packet_create(payload.data(), payload.size(), 0));
                    }
                    ENetEvent e;
                    while (enet_host_service(c.host, &e, 0) > 0) {
                        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                            std::int32_t sent;
                            std::memcpy(&sent, e.packet->data, 4);
                            if (measuring) {
                                local.push_back(epoch.micros() - sent);
                                ++delivered;
                            }
                            enet_packet_destroy(e.packet);
                        }
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            samples.add(local, delivered);
            for (auto& c : mine) {
                enet_peer_reset(c.peer);
                enet_host_destroy(c.host);
            }
        });
    }
    while (ready < clients)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    measuring = true;
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    measuring = false;
    double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    for (auto& w : workers)
        w.join();
    server.join();
    enet_host_destroy(host);
    enet_deinitialize();

    Figures r;
    r.serverCpu = serverCpu / elapsed;
    r.deliveredPerSec = static_cast<double>(samples.delivered) / elapsed;
    r.p50Ms = percentile(samples.latencies, 0.50);
    r.p99Ms = percentile(samples.latencies, 0.99);
    r.payloadBytesPerClient = (static_cast<double>(inSize) + 7.0 * static_cast<double>(outSize)) * kTickRate;
    r.wireBytesPerClient = static_cast<double>(wire.load()) / elapsed / clients;
    return r;
}

// The sizes of one car tick as sent to the server and as relayed to each other client.
std::pair<std::size_t, std::size_t> tickSizes() {
    NetStream a, b, c;
    writeCarState(a, 0);
    writeScores(b);
    writeLooks(c);
    Stream in{kViewIdsPerActor + 1, 1, false, {a.takeBytes(), b.takeBytes(), c.takeBytes()}};
    StreamEvent out{1, in.viewId, in.seq, in.frames};
    return {encode(in).size(), encode(out).size()};
}

void print(const char* what, int rooms, const Figures& r) {
    std::printf(
        "%-6s rooms %3d clients %4d | server cpu %5.1f%% | delivered %9.0f/s | p50 %6.2f ms p99 %6.2f ms | "
        "payload %7.0f B/s/client wire %7.0f B/s/client | %8.0f deliveries per cpu-second\n",
        what, rooms, rooms * kPlayersPerRoom, r.serverCpu * 100, r.deliveredPerSec, r.p50Ms, r.p99Ms,
        r.payloadBytesPerClient, r.wireBytesPerClient, r.serverCpu > 0 ? r.deliveredPerSec / r.serverCpu : 0);
    std::fflush(stdout);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--rooms") {
            o.rooms.clear();
            std::stringstream ss(value);
            for (std::string part; std::getline(ss, part, ',');)
                o.rooms.push_back(std::stoi(part));
        } else if (flag == "--seconds")
            o.seconds = std::stod(value);
        else if (flag == "--warmup")
            o.warmup = std::stod(value);
        else if (flag == "--threads")
            o.threads = std::stoi(value);
        else if (flag == "--attacks")
            o.attacks = value;
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    Log log;
    log.setSink([](const LogEntry& e) {
        if (e.level != LogLevel::Message) Log::printToStderr(e);
    });
    auto [inSize, outSize] = tickSizes();
    std::printf("one car tick: %zu bytes to the server, %zu bytes to each other client; %d ticks/s; %d "
                "players a room\n",
                inSize, outSize, kTickRate, kPlayersPerRoom);
    if (o.attacks == "only") o.rooms.clear();
    for (int rooms : o.rooms) {
        Figures ours = runRooms(rooms, o, log);
        print("rooms", rooms, ours);
        Figures bare = runBareRelay(rooms, inSize, outSize, o);
        print("bare", rooms, bare);
        double ratio = bare.serverCpu > 0 && ours.serverCpu > 0
                           ? (ours.deliveredPerSec / ours.serverCpu) / (bare.deliveredPerSec / bare.serverCpu)
                           : 0;
        std::printf("       rooms %3d: delivery rate %.2f of bare; capacity per server core %.2f of bare\n",
                    rooms, bare.deliveredPerSec > 0 ? ours.deliveredPerSec / bare.deliveredPerSec : 0, ratio);
    }
    if (o.attacks != "no") {
        vl::bench::runHandshakeFlood(log);
        vl::bench::runBufferFlood(log, 4.0);
    }
    return 0;
}
