#pragma once
// The room server's limits. Defaults suit one server core; the executable reads overrides from
// its flags and environment.
#include <cstddef>

namespace vl::rooms {

struct ServerLimits {
    int maxPeers = 4096;
    int maxRooms = 1024;
    int maxPlayersPerRoom = 32; // also the size of a room created with maxPlayers 0
    std::size_t maxObjectsPerRoom = 4096;
    std::size_t maxBufferPerRoom = 8192; // buffered creations and calls
    std::size_t maxBufferBytesPerRoom = 4 * 1024 * 1024;
    std::size_t maxPropertiesPerEntity = 32;
    std::size_t maxPropertyBytesPerEntity = 2048; // keys and values of one player or room
    double idleTimeout = 10.0;                    // seconds of silence before a peer is dropped
    double helloTimeout = 3.0;                    // seconds from connecting to its hello
    // Server-wide: rooms' buffered creations and calls plus chat history. Once spent, new
    // buffered calls and creations are refused and chat lines are relayed without history.
    std::size_t memoryBudgetBytes = 256 * 1024 * 1024;
    double inactiveAfter = 2.5;                   // seconds of silence before a room member shows as inactive

    // Flood control: a token bucket per peer and lane; a message that finds its bucket empty
    // is dropped and counts as a strike, as does a malformed or out-of-place message.
    double messagesPerSecond = 200; // reliable lane
    double messageBurst = 400;
    double streamsPerSecond = 400; // stream ticks (several views per client)
    double streamBurst = 800;
    double bytesPerSecond = 512 * 1024;
    double byteBurst = 1024 * 1024;
    int strikesToDisconnect = 200; // within strikeWindow seconds
    double strikeWindow = 5.0;
    int logLinesPerPeerPerSecond = 5;

    // Chat.
    std::size_t chatHistoryPerChannel = 100;
    std::size_t chatChannelsPerUser = 32;
    std::size_t chatFriendsPerUser = 100;
    double chatMessagesPerSecond = 10;
    double chatMessageBurst = 20;
    std::size_t maxPendingSessionChecks = 256; // chat hellos waiting for their session check
};

} // namespace vl::rooms
