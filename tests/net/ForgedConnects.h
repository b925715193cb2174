#pragma once
// Forged ENet connects, as an attacker with spoofed source addresses sends them: raw UDP
// datagrams carrying one connect command each, from sockets bound to loopback addresses
// 127.0.<block>.1 upward (all of 127/8 is loopback on Linux), that never answer the reply.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vl::test {

class ForgedConnects {
public:
    // One socket per source address; false when they cannot be opened.
    bool open(int addresses, int block = 1) {
        for (int i = 0; i < addresses; ++i) {
            int fd = socket(AF_INET, SOCK_DGRAM, 0);
            if (fd < 0) return false;
            sockaddr_in from{};
            from.sin_family = AF_INET;
            std::string ip = "127.0." + std::to_string(block) + "." + std::to_string(1 + i % 250);
            inet_pton(AF_INET, ip.c_str(), &from.sin_addr);
            if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
                ::close(fd);
                return false;
            }
            fcntl(fd, F_SETFL, O_NONBLOCK);
            sockets_.push_back(fd);
        }
        return true;
    }
    ~ForgedConnects() {
        for (int fd : sockets_)
            ::close(fd);
    }

    // Sends count connects to the port, spread over the sockets in turn.
    void burst(std::uint16_t port, int count) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        for (int i = 0; i < count; ++i) {
            auto datagram = connectDatagram(static_cast<std::uint32_t>(0x5EED0000u + sent_++));
            sendto(sockets_[static_cast<std::size_t>(i) % sockets_.size()], datagram.data(), datagram.size(),
                   0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }
    // Reads (and counts) every reply that has arrived.
    std::size_t drainReplies() {
        std::uint8_t buffer[2048];
        for (int fd : sockets_)
            while (recv(fd, buffer, sizeof buffer, 0) > 0)
                ++replies_;
        return replies_;
    }
    std::size_t replies() const { return replies_; }

private:
    static void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
        put16(out, static_cast<std::uint16_t>(v >> 16));
        put16(out, static_cast<std::uint16_t>(v));
    }
    // The protocol header (no peer yet) and one acknowledged connect command.
    static std::vector<std::uint8_t> connectDatagram(std::uint32_t connectId) {
        std::vector<std::uint8_t> d;
        put16(d, 0x0FFF);  // peer id: none
        d.push_back(0x82); // connect, acknowledge
        d.push_back(0xFF); // channel
        put16(d, 1);       // reliable sequence number
        put16(d, 0);       // outgoing peer id
        d.push_back(0xFF); // incoming session
        d.push_back(0xFF); // outgoing session
        put32(d, 1392);    // mtu
        put32(d, 32768);   // window size
        put32(d, 2);       // channels
        put32(d, 0);       // incoming bandwidth
        put32(d, 0);       // outgoing bandwidth
        put32(d, 5000);    // throttle interval
        put32(d, 2);       // throttle acceleration
        put32(d, 2);       // throttle deceleration
        put32(d, connectId);
        put32(d, 0); // data
        return d;
    }

    std::vector<int> sockets_;
    std::uint32_t sent_ = 0;
    std::size_t replies_ = 0;
};

} // namespace vl::test
