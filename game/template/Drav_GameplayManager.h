#pragma once
// The race controller. Online it waits for the room, checks the connection once, spawns the
// local car at a free player slot, announces it to every client (late joiners too) with the
// buffered call "NetworkPlayerSpawned", keeps every car of the room by view id and in ranking
// order (re-sorted every frame by the running challenge's metric), and hands over to the
// challenge controller ten seconds after its own car is spawned. Offline (tutorial) it spawns
// the car locally.
// It also carries the sticker message "StickerVerileriGonderRPC" (the car's view id and its
// sticker list as JSON) on its own network view, to all players, buffered.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/net/NetCallbacks.h"
#include "engine/time/Routine.h"
#include "engine/ui/Widgets.h"
#include "game/yarisma/YarismaManager.h"

#include <string>
#include <map>
#include <vector>

class Drav_PlayerManager;
class MissionsGame;
namespace vl::net {
class NetClient;
struct CallInfo;
} // namespace vl::net

class Drav_GameplayManager : public vl::Component, public vl::net::NetCallbacks {
public:
    enum class GameType { FreeRide = 0, Time = 1 };
    // Slots of the bots among the spawn points; players never spawn there.
    static constexpr int botSlot1 = 4, botSlot2 = 5;
    static constexpr float slotClearance = 3; // m: a slot with a car this close is taken

    vl::Ref<vl::ui::Label> playerUserIDtxt;
    vl::Ref<YarismaManager> yarismaManager;
    vl::Ref<MissionsGame> MG;
    vl::Ref<Drav_PlayerManager> currentPlayerCar;
    int localCarViewId = 0;
    int selectedPlayerCarIndex = 0;
    std::vector<vl::Ref<vl::Entity>> spawnPoints;
    bool offlineMode = false;
    GameType gameType = GameType::FreeRide;
    bool raceStarted = false, paused = false, isNight = false;
    std::vector<vl::Ref<Drav_PlayerManager>> allNetworkPlayersInOrder;
    std::map<int, vl::Ref<Drav_PlayerManager>> allNetworkPlayers;
    vl::Ref<vl::Entity> bot1, bot2;
    std::vector<vl::Ref<vl::Entity>> GasStationSP, MeetZoneSP, DriftZoneSP, RaceZoneSP;
    vl::Ref<vl::Entity> teleportCG;
    vl::Ref<vl::Entity> playerListPanel;

    static Drav_GameplayManager* Instance();
    // Sends the local car's sticker list to every player, late joiners included.
    void posKeyGiydir(const std::string& jsonData);
    static vl::Event<Drav_PlayerManager*>& OnPlayerSpawned();
    static vl::Event<>& OnRaceStarted();
    static vl::Event<Drav_PlayerManager*>& OnRaceFinished();
    static vl::Event<bool>& OnRacePaused();

    void SpawnPlayerOffline(int PlayerIndex);
    void StartRace();
    void FinishRace();
    void Pause();
    void Quit();
    void RestartRace();
    void Teleport(int SPno);
    void kornaCal();
    void kornaDur();
    void herkesinCupasiniGuncelle();
    void ActorNumarasinaGoreSirala();
    void OyundakiPlayerlar();
    // The slot a player with this actor number spawns at: its own player slot when free, else
    // the next free one (never a bot slot); -1 without player slots.
    int PlayerSlot(int actorNumber) const;
    // Re-sorts the ordered list by the running challenge's metric (every frame while racing).
    void Rank();

    // Multiplayer callbacks.
    void onMasterSwitched(const vl::net::NetPlayer& newMaster) override;
    void onLeftRoom() override;
    void onDisconnected(vl::net::DisconnectCause cause) override;

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void OnStickers(int sender, int viewId, const std::string& json);
    vl::Routine StartRoutine();
    vl::Routine ConnectionCheck();
    void SpawnPlayerOnline();
    void YarismaBaslatici();
    void NetworkPlayerSpawned(const vl::net::CallInfo& info, const vl::net::NetArgs& args);
    void Prune();
    vl::net::NetClient* Client() const;
    vl::EventToken driftToken_ = 0;
    std::uint64_t startRoutine_ = 0;
    bool leftRace_ = false;
};
