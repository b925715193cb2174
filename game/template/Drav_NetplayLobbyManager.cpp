/*
 * Runs the online path from login to race start, with asynchronous network callbacks carrying each
 * step to the next. A login connects and enters the lobby, which triggers one random match; when
 * that fails, a room is created under the name in roomNameInput. Joining a room copies its scene
 * and game type into Drav_API, and the room's master then loads the race scene. The callbacks also
 * keep the player and room lists current, while Show keeps the visible panel in step with the
 * stage reached.
 */
#include "game/template/Drav_NetplayLobbyManager.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObject.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/template/Drav_API.h"

#include <variant>

namespace {
// A player without the property, or with a value of another type, counts as not ready.
bool readyOf(const vl::net::Properties& p) {
    auto it = p.find("Ready");
    if (it == p.end()) return false;
    auto* b = std::get_if<bool>(&it->second);
    return b && *b;
}
// Returns an empty string when the key is missing or holds something other than text, so callers
// can compare the result directly.
std::string textOf(const vl::net::Properties& p, const char* key) {
    auto it = p.find(key);
    auto* s = it == p.end() ? nullptr : std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}
} // namespace

Drav_NetplayLobbyManager* Drav_NetplayLobbyManager::Instance() {
    vl::World* world = vl::World::current();
    return world ? world->find<Drav_NetplayLobbyManager>() : nullptr;
}

std::string Drav_NetplayLobbyManager::GetSceneName(int buildIndex) {
    vl::World* world = vl::World::current();
    return world ? world->scenes().nameAt(buildIndex) : std::string();
}

// These strings travel as the room's "gametype" property and are matched literally in
// onJoinedRoom, so both places must change together. Any value other than 0 or 1 gives an empty
// string, which onJoinedRoom ignores.
std::string Drav_NetplayLobbyManager::GetGameTypeName(int gameType) {
    return gameType == 0 ? "FreeRide" : gameType == 1 ? "Time" : "";
}

vl::net::NetClient* Drav_NetplayLobbyManager::Client() const {
    return world().services().get<vl::net::NetClient>();
}

void Drav_NetplayLobbyManager::onCreated() {
    if (auto* view = vl::net::NetObject::of(*this))
        view->onCall(*this, "KickPlayerRPC",
                     [this](const vl::net::CallInfo& info, const vl::net::NetArgs& a) {
                         // A call that does not carry exactly one string leaves nick null and is
                         // dropped below.
                         auto* nick = a.size() == 1 ? std::get_if<std::string>(&a[0]) : nullptr;
                         auto* c = Client();
                         // Only the room's master kicks, and only the player it named leaves.
                         if (!nick || !c || !info.senderIsMaster || info.sender == c->localActor()) return;
                         if (*nick == c->nickname()) c->leaveRoom();
                     });
}

void Drav_NetplayLobbyManager::onEnabled() {
    auto* c = Client();
    if (!c) return;
    c->addCallbacks(*this);
    c->settings().sendRate = 50;
    c->settings().serializationRate = 50;
    // Scene syncing stays off until onJoinedRoom turns it on.
    c->setAutoSyncScene(false);
}

void Drav_NetplayLobbyManager::onDisabled() {
    if (auto* c = Client()) c->removeCallbacks(*this);
}

// The name has seven characters, for example "Room100", so it passes the length check in
// CreateRoomButton.
void Drav_NetplayLobbyManager::NewRoomName() {
    roomNameInput = "Room" + std::to_string(world().random().range(100, 999));
}

void Drav_NetplayLobbyManager::onFirstFrame() {
    if (randomizeRoomName) NewRoomName();
    // CreateRoomButton narrows this to 8 bits, so a larger limit must not exceed 255.
    currentMaxPlayers = 6;
}

void Drav_NetplayLobbyManager::onFrame() {
    auto* c = Client();
    if (auto* l = connectionStatusText.get())
        l->text = std::string("Connection Status: ") + (c ? c->stateName() : "-");
    if (auto* l = totalOnlinePlayersText.get()) {
        // The count appears only while the client is ready, in the lobby and has a count above
        // zero; otherwise a dash is shown.
        const bool show = c && c->isConnectedAndReady() && c->inLobby() && c->appPlayerCount() > 0;
        l->text = "Online Players: " + (show ? std::to_string(c->appPlayerCount()) : std::string("-"));
    }
}

// Activates the given panel and hides the others in the list. An empty reference hides them all,
// and a panel missing from the list is never activated, so a new panel must be added here.
void Drav_NetplayLobbyManager::Show(const vl::Ref<vl::Entity>& panel) {
    for (auto* p :
         {connectingPanel.get(), loginPanel.get(), selectionPanel.get(), createRoomPanel.get(),
          creatingRoomPanel.get(), joinRandomRoomPanel.get(), joiningPanel.get(), roomListPanel.get(),
          playerListPanel.get(), kickPlayerPanel.get(), leavingRoomPanel.get()})
        if (p) p->setActive(p == panel.get());
}

void Drav_NetplayLobbyManager::ShowError(const std::string& text) {
    world().log().warning(text);
    if (auto* l = errorText.get()) l->text = text;
}

void Drav_NetplayLobbyManager::LoginButton() {
    auto* c = Client();
    // Pressing login again while connected does nothing, so the quick-match flag is not set a
    // second time.
    if (!c || c->isConnected()) return;
    Qorn* q = Qorn::Wyl();
    const std::string name = q ? q->PI->OrtakVeriler.PlayerName : std::string();
    if (name.empty()) {
        world().log().error("Player Name is invalid.");
        return;
    }
    c->setLocalProperties({{"Ready", vl::net::NetValue{false}}});
    c->setNickname(name);
    // Only a login quick-matches when the lobby is reached; the other ways into the lobby do not.
    quickMatchOnLobby_ = true;
    // The nickname, the Ready property and the flag are all set before connecting, so the
    // callbacks that follow find them in place.
    c->connect();
    Show(connectingPanel);
}

void Drav_NetplayLobbyManager::onConnected() {
    auto* c = Client();
    if (c && !c->inLobby()) c->joinLobby();
    Show(selectionPanel);
}

void Drav_NetplayLobbyManager::onJoinedLobby() {
    if (!quickMatchOnLobby_) return;
    // Cleared before matching so that a later return to the lobby, such as the one after a failed
    // join, does not start another match.
    quickMatchOnLobby_ = false;
    QuickMatchingButton();
}

void Drav_NetplayLobbyManager::QuickMatchingButton() {
    auto* c = Client();
    if (!c) return;
    if (!c->inLobby() && !c->inRoom()) c->joinLobby();
    Show(joinRandomRoomPanel);
    // The count restarts here and not in CreateRoomButton, because the retries go through
    // CreateRoomButton and a reset there would keep them from ever running out.
    createTries_ = 0;
    c->joinRandomRoom();
}

// Whatever the reason for the failure, the player goes on to host a room.
void Drav_NetplayLobbyManager::onJoinRandomFailed(vl::net::NetError, const std::string&) {
    CreateRoomButton();
}

void Drav_NetplayLobbyManager::CreateRoomButton() {
    auto* c = Client();
    if (!c) return;
    if (roomNameInput.size() <= 3) {
        ShowError("The room name needs more than 3 characters.");
        return;
    }
    Show(creatingRoomPanel);
    vl::net::RoomOptions options;
    options.cleanupOnLeave = true;
    options.visible = true;
    options.open = true;
    options.maxPlayers = static_cast<std::uint8_t>(currentMaxPlayers);
    // onJoinedRoom reads both properties back on the joining client, so the key names must match
    // there.
    options.properties = {{"scene", vl::net::NetValue{GetSceneName(Drav_API::GetScene())}},
                          {"gametype", vl::net::NetValue{GetGameTypeName(Drav_API::GetGameType())}}};
    options.lobbyProperties = {"scene", "gametype"};
    c->createRoom(roomNameInput, options);
}

void Drav_NetplayLobbyManager::onCreateRoomFailed(vl::net::NetError, const std::string& message) {
    world().log().warning("Oda kurma basarisiz");
    // A name clash is likely with few names: another name is tried before the player is told.
    if (++createTries_ < createAttempts) {
        NewRoomName();
        CreateRoomButton();
        return;
    }
    ShowError("The room could not be created: " + message);
    Show(selectionPanel);
}

void Drav_NetplayLobbyManager::JoinToRoom(const std::string& roomName) {
    auto* c = Client();
    if (!c) return;
    Show(joiningPanel);
    if (c->inLobby()) c->leaveLobby();
    c->joinRoom(roomName);
}

void Drav_NetplayLobbyManager::onJoinRoomFailed(vl::net::NetError, const std::string& message) {
    ShowError("The room could not be joined: " + message);
    Show(selectionPanel);
    // JoinToRoom left the lobby before trying, so it is entered again here.
    if (auto* c = Client(); c && !c->inLobby()) c->joinLobby();
}

void Drav_NetplayLobbyManager::onJoinedRoom() {
    auto* c = Client();
    if (!c) return;
    c->setLocalProperties({{"Ready", vl::net::NetValue{false}}});
    // The room's choice replaces the local one; an unrecognised text leaves the local setting
    // unchanged.
    const std::string type = textOf(c->roomProperties(), "gametype");
    if (type == "FreeRide") Drav_API::SetGameType(0);
    if (type == "Time") Drav_API::SetGameType(1);
    const std::string scene = textOf(c->roomProperties(), "scene");
    // The scene name maps back to its build index: "Scene_2" gives 3, for instance. Renaming or
    // reordering scenes means updating this table.
    if (scene == "Scene_1") Drav_API::SetScene(2);
    if (scene == "Scene_2") Drav_API::SetScene(3);
    if (scene == "Scene_3") Drav_API::SetScene(4);
    Show(playerListPanel);
    RebuildPlayers();
    // Turned on before the master starts the game below, so syncing is already active when the
    // scene load is requested.
    c->setAutoSyncScene(true);
    if (c->isMaster()) StartGameButton();
}

void Drav_NetplayLobbyManager::StartGameButton() {
    auto* c = Client();
    Show(joiningPanel);
    if (!c || !c->isMaster()) return;
    // The room stays open and listed after the start, so others can still join while the race is
    // running.
    c->setRoomOpen(true);
    c->setRoomVisible(true);
    c->loadScene({raceSceneIndex, ""});
}

// Rebuilt from the client's list on every arrival and departure, so players who left drop out.
// Entries are keyed by actor number because nicknames may repeat.
void Drav_NetplayLobbyManager::RebuildPlayers() {
    playerListEntries.clear();
    if (auto* c = Client())
        for (const auto* p : c->players())
            playerListEntries[p->actor] = {p->nickname, readyOf(p->properties)};
}

void Drav_NetplayLobbyManager::onPlayerEntered(const vl::net::NetPlayer&) {
    RebuildPlayers();
}
void Drav_NetplayLobbyManager::onPlayerLeft(const vl::net::NetPlayer&) {
    RebuildPlayers();
}
void Drav_NetplayLobbyManager::onPlayerPropertiesChanged(const vl::net::NetPlayer& player,
                                                         const vl::net::Properties&) {
    if (auto it = playerListEntries.find(player.actor); it != playerListEntries.end())
        it->second.ready = readyOf(player.properties);
}

void Drav_NetplayLobbyManager::onRoomListUpdate(const std::vector<vl::net::RoomInfo>& rooms, bool full) {
    // A full list replaces the cache, while a partial one only changes the rooms it names.
    if (full) cachedRoomList.clear();
    for (const auto& r : rooms) {
        // A room that was closed or hidden is dropped just like a removed one, so the cache holds
        // only rooms that are open and visible.
        if (r.open && r.visible && !r.removed)
            cachedRoomList[r.name] = r;
        else
            cachedRoomList.erase(r.name);
    }
}

void Drav_NetplayLobbyManager::onLeftRoom() {
    // Clears the ready mark so it does not carry over into the next room.
    if (auto* c = Client()) c->setLocalProperties({{"Ready", vl::net::NetValue{false}}});
    Show(selectionPanel);
}

void Drav_NetplayLobbyManager::onDisconnected(vl::net::DisconnectCause) {
    world().log().message("Disconnected");
}

void Drav_NetplayLobbyManager::LeaveRoom() {
    if (auto* c = Client(); c && c->inRoom()) c->leaveRoom();
    Show(leavingRoomPanel);
}

void Drav_NetplayLobbyManager::ReadyButton() {
    auto* c = Client();
    if (!c) return;
    // Flips the current value; a missing property reads as false, so the first press sets it to
    // true.
    c->setLocalProperties({{"Ready", vl::net::NetValue{!readyOf(c->localProperties())}}});
}

// Stores the chosen player for KickPlayer to use on confirmation. An actor no longer in the list
// changes nothing.
void Drav_NetplayLobbyManager::KickPlayerPanel(int actor) {
    auto it = playerListEntries.find(actor);
    if (it == playerListEntries.end()) return;
    kickPlayerActor = actor;
    kickPlayerName = it->second.nickname;
    Show(kickPlayerPanel);
}

// Sends the stored nickname to everyone; the handler registered in onCreated makes the named
// client leave by itself.
void Drav_NetplayLobbyManager::KickPlayer() {
    if (auto* view = vl::net::NetObject::of(*this))
        view->call("KickPlayerRPC", vl::net::CallTarget::All, {kickPlayerName});
    if (auto* p = kickPlayerPanel.get()) p->setActive(false);
}

void Drav_NetplayLobbyManager::DisconnectButton() {
    if (auto* c = Client()) c->disconnect();
}
