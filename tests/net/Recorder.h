#pragma once
// Records every callback of a rooms client as a line of text, so tests can check order.
#include "engine/net/NetClient.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vl::test {

class Recorder : public net::NetCallbacks {
public:
    explicit Recorder(net::NetClient& c) : client_(c) { c.addCallbacks(*this); }
    ~Recorder() override { client_.removeCallbacks(*this); }

    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    void onConnected() override { lines.push_back("connected"); }
    void onJoinedLobby() override { lines.push_back("joinedLobby"); }
    void onLeftLobby() override { lines.push_back("leftLobby"); }
    void onRoomListUpdate(const std::vector<net::RoomInfo>& rooms, bool full) override {
        for (const auto& r : rooms) {
            lines.push_back(std::string(full ? "list " : "listChange ") + r.name + " " +
                            std::to_string(r.players) + "/" + std::to_string(r.maxPlayers) +
                            (r.open ? "" : " closed") + (r.visible ? "" : " hidden") +
                            (r.removed ? " removed" : ""));
            lastRooms.push_back(r);
        }
        if (rooms.empty()) lines.push_back(full ? "list empty" : "listChange empty");
    }
    void onCreatedRoom() override { lines.push_back("createdRoom"); }
    void onJoinedRoom() override { lines.push_back("joinedRoom"); }
    void onCreateRoomFailed(net::NetError code, const std::string&) override {
        lines.push_back("createFailed " + std::to_string(static_cast<int>(code)));
    }
    void onJoinRoomFailed(net::NetError code, const std::string&) override {
        lines.push_back("joinFailed " + std::to_string(static_cast<int>(code)));
    }
    void onJoinRandomFailed(net::NetError code, const std::string&) override {
        lines.push_back("randomFailed " + std::to_string(static_cast<int>(code)));
    }
    void onLeftRoom() override { lines.push_back("leftRoom"); }
    void onPlayerActivityChanged(const net::NetPlayer& p) override {
        lines.push_back((p.inactive ? "inactive " : "active ") + std::to_string(p.actor));
    }
    void onPlayerEntered(const net::NetPlayer& p) override {
        lines.push_back("entered " + std::to_string(p.actor));
    }
    void onPlayerLeft(const net::NetPlayer& p) override {
        lines.push_back("left " + std::to_string(p.actor));
    }
    void onPlayerPropertiesChanged(const net::NetPlayer& p, const net::Properties& changed) override {
        for (const auto& [k, v] : changed)
            lines.push_back("playerProp " + std::to_string(p.actor) + " " + k);
    }
    void onRoomPropertiesChanged(const net::Properties& changed) override {
        for (const auto& [k, v] : changed)
            lines.push_back("roomProp " + k);
        if (changed.empty()) lines.push_back("roomProp none");
    }
    void onMasterSwitched(const net::NetPlayer& p) override {
        lines.push_back("master " + std::to_string(p.actor));
    }
    void onDisconnected(net::DisconnectCause cause) override {
        lines.push_back(std::string("disconnected ") + net::disconnectCauseName(cause));
    }

    std::vector<std::string> lines;
    std::vector<net::RoomInfo> lastRooms;

private:
    net::NetClient& client_;
};

} // namespace vl::test
