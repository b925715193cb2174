#pragma once
// One room's state on the server: members by actor number, the master, properties, the scene,
// the networked objects and the ordered buffer that late joiners replay.
#include "engine/net/Link.h"
#include "engine/net/Protocol.h"
#include "server/rooms/MemoryBudget.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vl::rooms {

struct RoomMember {
    net::PeerId peer = 0;
    std::string nickname;
    net::Properties properties;
    int lastViewSerial = 0; // view ids of an actor only rise
    bool inactive = false;  // silent for a while; told to the room
};

struct RoomObject {
    int owner = 0; // 0: a room object
    int creator = 0;
};

// A buffered creation or call, kept encoded exactly as it was first relayed.
struct BufferEntry {
    int sender = 0;
    int viewId = 0;
    bool creation = false;
    net::Bytes bytes;

    // What keeping it costs the server: its bytes and the entry around them.
    std::size_t cost() const { return bytes.size() + sizeof(BufferEntry); }
};

struct Room {
    explicit Room(MemoryBudget& budget) : budget(budget) {}
    ~Room() { budget.release(bufferCost); }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    MemoryBudget& budget; // the server's, which buffered entries are charged to
    std::string name;
    std::string appVersion;
    net::RoomOptions options;
    std::map<int, RoomMember> members;
    int nextActor = 1;
    int master = 0;
    std::optional<net::SceneRef> scene;
    std::map<int, RoomObject> objects;
    std::deque<BufferEntry> buffer;
    std::size_t bufferBytes = 0; // of the encoded messages, which the room's own cap counts
    std::size_t bufferCost = 0;  // charged to the server's budget

    // The caller has checked that the entry fits the room's cap and the server's budget.
    void buffered(BufferEntry entry) {
        bufferBytes += entry.bytes.size();
        bufferCost += entry.cost();
        budget.reserve(entry.cost());
        buffer.push_back(std::move(entry));
    }
    template <class Pred> void dropBuffered(Pred pred) {
        for (auto it = buffer.begin(); it != buffer.end();) {
            if (pred(*it)) {
                bufferBytes -= it->bytes.size();
                bufferCost -= it->cost();
                budget.release(it->cost());
                it = buffer.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Actor numbers rise from 1. Once kMaxActor have been given out (a view id holds its actor
    // in the millions), the lowest number that nothing in the room refers to any more is given
    // again: no member, no object in its view-id block or owned by it, no buffered entry it sent.
    // 0 when every number is still referred to.
    int takeActor() {
        if (nextActor <= net::kMaxActor) return nextActor++;
        std::vector<bool> used(net::kMaxActor + 1, false);
        auto mark = [&](int actor) {
            if (actor > 0 && actor <= net::kMaxActor) used[static_cast<std::size_t>(actor)] = true;
        };
        for (const auto& [actor, member] : members)
            mark(actor);
        for (const auto& [viewId, object] : objects) {
            mark(net::actorOfViewId(viewId));
            mark(object.owner);
            mark(object.creator);
        }
        for (const auto& entry : buffer)
            mark(entry.sender);
        for (int actor = 1; actor <= net::kMaxActor; ++actor)
            if (!used[static_cast<std::size_t>(actor)]) return actor;
        return 0;
    }

    bool full() const { return static_cast<int>(members.size()) >= options.maxPlayers; }
    bool listed() const { return options.visible; }

    // The actor whose stream and control count for a view: its owner while present, else the master.
    int controller(int viewId) const {
        auto it = objects.find(viewId);
        if (it != objects.end() && it->second.owner != 0 && members.count(it->second.owner))
            return it->second.owner;
        return master;
    }

    net::RoomListEntry listEntry(bool removed) const {
        net::RoomListEntry e;
        e.name = name;
        e.players = static_cast<std::uint8_t>(members.size());
        e.maxPlayers = options.maxPlayers;
        e.open = options.open;
        e.visible = options.visible;
        e.removed = removed;
        for (const auto& key : options.lobbyProperties)
            if (auto it = options.properties.find(key); it != options.properties.end())
                e.properties.insert(*it);
        return e;
    }
};

} // namespace vl::rooms
