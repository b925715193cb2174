#pragma once
// One room's state on the server: members by actor number, the master, properties, the scene,
// the networked objects and the ordered buffer that late joiners replay.
#include "engine/net/Link.h"
#include "engine/net/Protocol.h"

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
};

struct Room {
    std::string name;
    std::string appVersion;
    net::RoomOptions options;
    std::map<int, RoomMember> members;
    int nextActor = 1;
    int master = 0;
    std::optional<net::SceneRef> scene;
    std::map<int, RoomObject> objects;
    std::deque<BufferEntry> buffer;
    std::size_t bufferBytes = 0;

    void buffered(BufferEntry entry) {
        bufferBytes += entry.bytes.size();
        buffer.push_back(std::move(entry));
    }
    template <class Pred> void dropBuffered(Pred pred) {
        for (auto it = buffer.begin(); it != buffer.end();) {
            if (pred(*it)) {
                bufferBytes -= it->bytes.size();
                it = buffer.erase(it);
            } else {
                ++it;
            }
        }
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
