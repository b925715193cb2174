#pragma once
// Runs room clients and a room server together, over either transport, stepping them in
// lock-step: the in-process network on a virtual clock, or ENet on loopback in real time.
#include "engine/net/ChatClient.h"
#include "engine/net/LocalNetwork.h"
#include "engine/net/NetClient.h"
#include "server/rooms/EnetRoomHost.h"
#include "server/rooms/LocalRoomHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vl::test {

enum class Transport { InProcess, Enet };
std::string transportName(Transport t);

class Harness {
public:
    explicit Harness(Transport t, rooms::ServerLimits limits = {});
    ~Harness();

    net::NetClient& addClient(const std::string& nickname);
    net::ChatClient& addChat();
    // Destroys a client as a crashed process would: no goodbye.
    void dropClient(net::NetClient& c);
    // Stops servicing a client and cuts its traffic (a pulled cable); it stays alive.
    void freeze(net::NetClient& c);
    void unfreeze(net::NetClient& c);
    // Stops servicing a client with its link left up (a paused app); unfreeze() resumes it.
    void pause(net::NetClient& c);
    // A raw link to the server, for hand-made messages.
    std::unique_ptr<net::ClientLink> rawLink();

    // One frame: 10 ms of time, the server, then every client.
    void step();
    // Steps until cond holds; false when it does not within the given seconds of the
    // harness's clock (virtual in process, real over ENet).
    bool until(const std::function<bool()>& cond, double seconds = 3.0);
    void steps(int n);
    void runFor(double seconds);
    double now() const;

    rooms::RoomServer& server();
    rooms::EnetRoomHost* enetHost() { return enetHost_.get(); } // over ENet only
    Log log;

private:
    struct Client {
        std::unique_ptr<net::NetClient> rooms;
        std::unique_ptr<net::ChatClient> chat;
        bool frozen = false;
        std::unique_ptr<net::PeerId> peer; // the in-process link's id, kept stable across moves
    };
    net::LinkFactory factory(net::PeerId* peer = nullptr);

    Transport transport_;
    std::unique_ptr<net::LocalNetwork> local_;
    std::unique_ptr<rooms::LocalRoomHost> localHost_;
    std::unique_ptr<rooms::EnetRoomHost> enetHost_;
    std::vector<Client> clients_;
    double start_ = 0;
};

// Connects, creates (or joins) the named room and waits until in it.
bool enterRoom(Harness& h, net::NetClient& c, const std::string& room, net::RoomOptions options = {});

} // namespace vl::test
