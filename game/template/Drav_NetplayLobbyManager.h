#pragma once
// The main menu's online panel: connects with the profile name, quick-matches into a random
// room (creating one when none can be joined), lists the room's players with their ready
// state, lets the master kick a player, and has the master load the race for everybody.
// It fixes the send and serialisation rates that every stream of the race uses.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/net/NetCallbacks.h"
#include "engine/ui/Widgets.h"

#include <map>
#include <string>
#include <vector>

namespace vl::net {
class NetClient;
struct CallInfo;
} // namespace vl::net

class Drav_NetplayLobbyManager : public vl::Component, public vl::net::NetCallbacks {
public:
    static constexpr int raceSceneIndex = 2;
    static constexpr int createAttempts = 3; // names tried before the player is told

    vl::Ref<vl::ui::Label> connectionStatusText, totalOnlinePlayersText, errorText;
    std::string roomNameInput;
    int currentMaxPlayers = 6;
    vl::Ref<vl::Entity> connectingPanel, loginPanel, selectionPanel, createRoomPanel, creatingRoomPanel,
        joinRandomRoomPanel, joiningPanel, roomListPanel, playerListPanel, kickPlayerPanel, leavingRoomPanel;
    std::map<std::string, vl::net::RoomInfo> cachedRoomList;
    // Rows of the room's players by actor number: nickname and ready state.
    struct PlayerRow {
        std::string nickname;
        bool ready = false;
    };
    std::map<int, PlayerRow> playerListEntries;
    bool randomizeRoomName = true;
    int kickPlayerActor = 0;
    std::string kickPlayerName;

    static Drav_NetplayLobbyManager* Instance();
    static std::string GetSceneName(int buildIndex);
    static std::string GetGameTypeName(int gameType);

    void LoginButton();
    void QuickMatchingButton();
    void CreateRoomButton();
    void JoinToRoom(const std::string& roomName);
    void LeaveRoom();
    void ReadyButton();
    void StartGameButton();
    void KickPlayerPanel(int actor);
    void KickPlayer();
    void DisconnectButton();

    void onConnected() override;
    void onJoinedLobby() override;
    void onRoomListUpdate(const std::vector<vl::net::RoomInfo>& rooms, bool full) override;
    void onJoinedRoom() override;
    void onJoinRoomFailed(vl::net::NetError code, const std::string& message) override;
    void onJoinRandomFailed(vl::net::NetError code, const std::string& message) override;
    void onCreateRoomFailed(vl::net::NetError code, const std::string& message) override;
    void onLeftRoom() override;
    void onPlayerEntered(const vl::net::NetPlayer& player) override;
    void onPlayerLeft(const vl::net::NetPlayer& player) override;
    void onPlayerPropertiesChanged(const vl::net::NetPlayer& player,
                                   const vl::net::Properties& changed) override;
    void onDisconnected(vl::net::DisconnectCause cause) override;

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    vl::net::NetClient* Client() const;
    void Show(const vl::Ref<vl::Entity>& panel);
    void ShowError(const std::string& text);
    void RebuildPlayers();
    void NewRoomName();
    bool quickMatchOnLobby_ = false;
    int createTries_ = 0;
};
