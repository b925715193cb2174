/*
 * Carries one race scene from the spawn of the local car to the finish. Online, a start routine
 * and a connection check run side by side, and the check can stop the start before anything is
 * spawned. The local car is then announced by a network call, and the handler of that call enters
 * cars into a map by view id and a list that is ranked while a race runs. Both hold references
 * that go empty when a car is destroyed, so they are pruned before they are dereferenced. The race
 * events live in the world's statics, so they can be subscribed to without an instance of the
 * controller.
 */
#include "game/template/Drav_GameplayManager.h"

#include "engine/core/World.h"
#include "engine/net/NetObject.h"
#include "engine/net/NetSystem.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/root/MissionsGame.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_API.h"
#include "game/template/Drav_PlayerCars.h"
#include "game/template/Drav_PlayerManager.h"
#include "game/template/Drav_Settings.h"
#include "game/template/ui/Drav_UICanvasManager.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/interface/Qelv.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/netplay/Qelv_NetplaySync.h"
#include "game/vehicle/netplay/Qelv_NetworkView.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace {
using S = YarismaManager::YarismaDurumu;

// Gives argument i only when it exists and holds exactly type T; nothing is converted. Index 8 of
// a list with 8 entries gives the fallback, and so does a string where an int32 is asked for.
template <class T> T argAt(const vl::net::NetArgs& a, std::size_t i, T fallback) {
    if (i >= a.size()) return fallback;
    if (auto* p = std::get_if<T>(&a[i])) return *p;
    return fallback;
}

// One set for each world. The static accessors below hand out references to these members.
struct Events {
    vl::Event<Drav_PlayerManager*> spawned, finished;
    vl::Event<> started;
    vl::Event<bool> paused;
};
// A world must be current here, unlike in Instance(), which answers null without one.
Events& events() {
    return vl::World::current()->statics().obtain<Events>();
}

// The ranking value of a car; a value that is not a number ranks last.
float metric(Drav_PlayerManager& car, S state) {
    // A car without its Wyl_PlayerManager gets minus infinity and so sorts behind each car with a
    // real value, even in the drift challenge, whose points come from the car itself.
    auto* w = car.Wyl_PlayerManager.get();
    if (!w) return -INFINITY;
    const auto& d = w->degiskenveriler;
    float v = 0;
    switch (state) {
    case S::TopSpeed:
        v = d.topSpeed;
        break;
    case S::TopDriftPoint:
        v = car.SubTotalPoints();
        break;
    case S::TopJumpTime:
        v = d.jumpTime;
        break;
    case S::TopDistance:
        v = d.topDistance;
        break;
    case S::ConeMonster:
        v = static_cast<float>(d.conePoint);
        break;
    case S::CheckPointRace:
        v = static_cast<float>(d.checkPointRace);
        break;
    case S::CheckPointDrift:
        v = static_cast<float>(d.checkPointDrift);
        break;
    case S::Yok:
        break;
    }
    // Comparisons with NaN are all false, which would break the strict ordering std::sort
    // requires, so NaN is turned into a value that does compare.
    return std::isnan(v) ? -INFINITY : v;
}
} // namespace

Drav_GameplayManager* Drav_GameplayManager::Instance() {
    vl::World* world = vl::World::current();
    return world ? world->find<Drav_GameplayManager>() : nullptr;
}
vl::Event<Drav_PlayerManager*>& Drav_GameplayManager::OnPlayerSpawned() {
    return events().spawned;
}
vl::Event<>& Drav_GameplayManager::OnRaceStarted() {
    return events().started;
}
vl::Event<Drav_PlayerManager*>& Drav_GameplayManager::OnRaceFinished() {
    return events().finished;
}
vl::Event<bool>& Drav_GameplayManager::OnRacePaused() {
    return events().paused;
}

// Null when no network client is registered with the world; the callers test for that.
vl::net::NetClient* Drav_GameplayManager::Client() const {
    return world().services().get<vl::net::NetClient>();
}

// The three spawn names share one handler, so the bot calls must carry the same twelve arguments
// as the player call.
void Drav_GameplayManager::onCreated() {
    if (auto* view = vl::net::NetObject::of(*this))
        for (const char* name :
             {"NetworkPlayerSpawned", "NetworkPlayerSpawnedBot1", "NetworkPlayerSpawnedBot2"})
            view->onCall(*this, name, [this](const vl::net::CallInfo& info, const vl::net::NetArgs& args) {
                NetworkPlayerSpawned(info, args);
            });
    if (auto* object = vl::net::NetObject::of(*this))
        object->onCall(*this, "StickerVerileriGonderRPC",
                       [this](const vl::net::CallInfo& info, const vl::net::NetArgs& args) {
                           // The count is tested before an entry is touched. With any count other
                           // than two, or with a wrong type, a pointer stays null and the message
                           // is dropped.
                           const auto* id = args.size() == 2 ? std::get_if<std::int32_t>(&args[0]) : nullptr;
                           const auto* json = args.size() == 2 ? std::get_if<std::string>(&args[1]) : nullptr;
                           if (!id || !json) {
                               world().log().warning(
                                   "StickerVerileriGonderRPC came malformed; it was dropped.");
                               return;
                           }
                           // The sender is taken from the call information, not from the
                           // arguments, so that OnStickers can compare it with the player who
                           // controls the car.
                           OnStickers(info.sender, *id, *json);
                       });
}

// Credits drift points for the local car only; the scores of other cars raise the same event and
// are passed over. The cast cuts the fraction off, so 149.9 points add 149.
void Drav_GameplayManager::onEnabled() {
    driftToken_ = Drav_PlayerManager::OnDriftScoreAchieved().subscribe([this](Drav_PlayerManager* car) {
        if (car && car == currentPlayerCar.get())
            Drav_API::AddDriftPoints(static_cast<int>(car->currentDriftPoints));
    });
    if (auto* c = Client()) c->addCallbacks(*this);
}

// Ends exactly what onEnabled began. The drift handler captures this component, so it must not
// stay subscribed after the component is gone.
void Drav_GameplayManager::onDisabled() {
    Drav_PlayerManager::OnDriftScoreAchieved().unsubscribe(driftToken_);
    if (auto* c = Client()) c->removeCallbacks(*this);
}

// The id is kept so that ConnectionCheck can stop the routine while it is suspended.
void Drav_GameplayManager::onFirstFrame() {
    startRoutine_ = startRoutine(StartRoutine());
}

// Runs in stages: wait for the room (online) or for the end of the frame, read the stored choices,
// start the connection check, wait a second, then spawn and start the race.
vl::Routine Drav_GameplayManager::StartRoutine() {
    if (auto s = Drav_Settings::Instance()) world().clock().setTimeScale(s->timeScale);
    auto* view = vl::net::NetObject::of(*this);
    if (Drav_API::IsMultiplayer() && view && view->view() && !offlineMode) {
        // A missing client ends the wait too, as the room could never be joined; ConnectionCheck
        // then reports the failure.
        co_await vl::WaitUntil{[this] {
            auto* c = Client();
            return !c || c->inRoom();
        }};
    } else {
        co_await vl::EndOfFrame{};
    }
    const int stored = Drav_API::GetGameType();
    // Only 0 and 1 are game types. With another stored number gameType keeps the value it had.
    if (stored == 0 || stored == 1) gameType = static_cast<GameType>(stored);
    if (!offlineMode) startRoutine(ConnectionCheck());
    selectedPlayerCarIndex = Drav_API::GetVehicle();
    // Must stay longer than the half second of ConnectionCheck, so that the check has decided
    // before the car is spawned.
    co_await vl::WaitSeconds{1};
    // leftRace_ is tested again after the wait because onDisconnected sets it without stopping
    // this routine. Offline the routine ends here, since SpawnPlayerOffline creates the car and
    // starts the race itself.
    if (leftRace_ || offlineMode) co_return;
    SpawnPlayerOnline();
    StartRace();
}

// Tests the connection a single time. The failure text doubles as the result: null means that all
// is well and the routine ends without a trace.
vl::Routine Drav_GameplayManager::ConnectionCheck() {
    co_await vl::WaitSeconds{0.5f};
    auto* c = Client();
    const char* failure = nullptr;
    if (!c || !c->isConnectedAndReady())
        failure = "Not connected to the server! Returning back to the lobby...";
    else if (!c->inRoom())
        failure = "Not in a room! Returning back to the lobby...";
    if (!failure) co_return;
    world().log().error(failure);
    // The start routine ends here too: nothing is spawned after the way back to the menu.
    leftRace_ = true;
    // The start routine is still in its one-second wait at this point, so stopping it keeps
    // SpawnPlayerOnline from running.
    stopRoutine(startRoutine_);
    world().scenes().load(1);
    setEnabled(false);
}

// Collects the usable player slots, starts at the one that belongs to the actor number and walks
// round until one is free. With 8 spawn points the slots are 0, 1, 2, 3, 6, 7: actor 5 starts at
// index 4, which is slot 6, and goes on to 7, 0 and so on. Actor 7 starts at slot 0 again.
int Drav_GameplayManager::PlayerSlot(int actorNumber) const {
    std::vector<int> slots;
    for (int i = 0; i < static_cast<int>(spawnPoints.size()); ++i)
        if (i != botSlot1 && i != botSlot2 && spawnPoints[static_cast<std::size_t>(i)]) slots.push_back(i);
    if (slots.empty()) return -1;
    const int n = static_cast<int>(slots.size());
    // Actor numbers count from 1, so 1 is taken off to get an index; a number below 1 is treated
    // as 1.
    const int first = ((std::max(actorNumber, 1) - 1) % n + n) % n;
    for (int k = 0; k < n; ++k) {
        const int slot = slots[static_cast<std::size_t>((first + k) % n)];
        const vl::Vec3 at = spawnPoints[static_cast<std::size_t>(slot)]->transform().position();
        bool taken = false;
        // Each car in the world counts, whoever drives it. A car at exactly slotClearance leaves
        // the slot free, as the test is strictly less.
        for (auto* car : world().findAll<Qelv_CarController>())
            if ((car->transform().position() - at).length() < slotClearance) taken = true;
        if (!taken) return slot;
    }
    // With every slot taken the player still gets the preferred one; -1 is kept for a scene
    // without player slots.
    return slots[static_cast<std::size_t>(first)];
}

// Creates the local car over the network, finds its player component through the view id, stores
// it, and only then announces it. When a step before that fails, an error is logged and no message
// goes out.
void Drav_GameplayManager::SpawnPlayerOnline() {
    auto cars = Drav_PlayerCars::Instance();
    auto* c = Client();
    if (!cars || !c || selectedPlayerCarIndex < 0 ||
        selectedPlayerCarIndex >= static_cast<int>(cars->playerCars.size())) {
        world().log().error("Drav_GameplayManager: no car " + std::to_string(selectedPlayerCarIndex) +
                            " to spawn");
        return;
    }
    const std::string path =
        "Player Cars/" + cars->playerCars[static_cast<std::size_t>(selectedPlayerCarIndex)].car;
    const int slot = PlayerSlot(c->localActor());
    // Without a player slot the car is still created, at the default position and without
    // rotation.
    vl::Vec3 pos;
    vl::Quat rot = vl::Quat::identity();
    if (slot >= 0) {
        pos = spawnPoints[static_cast<std::size_t>(slot)]->transform().position();
        rot = spawnPoints[static_cast<std::size_t>(slot)]->transform().rotation();
    }
    auto view = c->instantiate(path, pos, rot);
    auto* net = world().system<vl::net::NetSystem>();
    // Each link of this chain may be null. A break anywhere leaves player null, so the single test
    // below covers them all.
    auto* entity = view && net ? net->entity(view->id()) : nullptr;
    auto* player = entity ? entity->get<Drav_PlayerManager>() : nullptr;
    if (!player) {
        world().log().error("Drav_GameplayManager: the car " + path + " could not be spawned");
        return;
    }
    Qorn* q = Qorn::Wyl();
    const PlayerInfos::PlayerInfosData profile = q ? q->PI->OrtakVeriler : PlayerInfos::PlayerInfosData{};
    // Both are set before the announcement. posKeyGiydir sends localCarViewId to say which car its
    // stickers belong to.
    currentPlayerCar = vl::refTo(player);
    localCarViewId = view->id();
    player->nickName = profile.PlayerName;
    auto* w = player->Wyl_PlayerManager.get();
    const int kit = w ? world().settings().getInt(w->AracName + "Drav", 0) : 0;
    // The order and the count of these twelve arguments are a contract with NetworkPlayerSpawned,
    // which drops a list of any other length. The four -1 values say that the car carries no
    // random looks.
    if (auto* own = vl::net::NetObject::of(*this))
        own->call("NetworkPlayerSpawned", vl::net::CallTarget::AllBuffered,
                  {view->id(), profile.PlayerName, profile.UserPlate, kit, profile.Flag, profile.crewFrameNo,
                   profile.crewLogoNo, profile.CrewName, -1, -1, -1, -1});
    OnPlayerSpawned().raise(player);
    if (auto* car = player->CarController())
        if (auto* lights = car->Lights()) lights->lowBeamHeadlights = isNight;
    if (auto* y = yarismaManager.get()) y->ScriptleriCek();
    invoke("YarismaBaslatici", 10, [this] { YarismaBaslatici(); });
    // The label shows the player's name; the account id stays off the screen.
    if (auto* l = playerUserIDtxt.get()) l->text = profile.PlayerName;
}

// Uses the first spawn point without a search for a free slot. A bad index or a missing first
// spawn point ends the call silently.
void Drav_GameplayManager::SpawnPlayerOffline(int PlayerIndex) {
    auto cars = Drav_PlayerCars::Instance();
    if (!cars || PlayerIndex < 0 || PlayerIndex >= static_cast<int>(cars->playerCars.size()) ||
        spawnPoints.empty() || !spawnPoints[0])
        return;
    const std::string path = "Player Cars/" + cars->playerCars[static_cast<std::size_t>(PlayerIndex)].car;
    auto* car = Qelv::SpawnZunq(path, spawnPoints[0]->transform().position(),
                                spawnPoints[0]->transform().rotation(), true, true, true);
    if (!car) return;
    currentPlayerCar = vl::refTo(car->get<Drav_PlayerManager>());
    // The car is local only, so its network sync is removed at once, before the listeners of
    // OnPlayerSpawned get to see the car.
    if (auto* sync = car->get<Qelv_NetplaySync>()) world().destroyImmediate(*sync);
    if (auto* lights = car->Lights()) lights->lowBeamHeadlights = isNight;
    OnPlayerSpawned().raise(currentPlayerCar.get());
    StartRace();
}

// The event is raised before the car is registered and before raceStarted is set, so its listeners
// still see the old flag. Setting the flag lets onFrame begin to rank.
void Drav_GameplayManager::StartRace() {
    OnRaceStarted().raise();
    if (auto* p = currentPlayerCar.get()) Qelv::RegisterPlayerVehicle(p->CarController(), true, true);
    raceStarted = true;
}

// Each client tells its own challenge controller that the time has come, but only the master plays
// the offer sound and chooses the round, so that the choice is made in one place.
void Drav_GameplayManager::YarismaBaslatici() {
    auto* y = yarismaManager.get();
    if (!y) return;
    y->GeldigimdenBeriYarismaBaslamadi();
    if (auto* c = Client(); c && c->isMaster()) {
        if (auto* s = y->yarismaTeklifSesi.get()) s->play();
        y->YarismaTuruBelirle();
    }
}

// Handles a spawn announcement on each client, the sender included: read the arguments, check them
// and the sender, enter the car once, dress it, then refresh the HUD.
void Drav_GameplayManager::NetworkPlayerSpawned(const vl::net::CallInfo& info, const vl::net::NetArgs& args) {
    const int viewId = argAt<std::int32_t>(args, 0, 0);
    const std::string nick = argAt<std::string>(args, 1, {});
    const std::string plate = argAt<std::string>(args, 2, {});
    const int kit = argAt<std::int32_t>(args, 3, 0);
    const int flag = argAt<std::int32_t>(args, 4, 0);
    const int frame = argAt<std::int32_t>(args, 5, 0);
    const int logo = argAt<std::int32_t>(args, 6, 0);
    const std::string crew = argAt<std::string>(args, 7, {});
    const int looks[4] = {argAt<std::int32_t>(args, 8, -1), argAt<std::int32_t>(args, 9, -1),
                          argAt<std::int32_t>(args, 10, -1), argAt<std::int32_t>(args, 11, -1)};
    auto* c = Client();
    auto view = c ? c->view(viewId) : nullptr;
    auto* net = world().system<vl::net::NetSystem>();
    // The arguments may be read before their count is tested, because argAt answers a missing one
    // with its fallback.
    if (!view || !net || args.size() != 12) {
        world().log().warning("Drav_GameplayManager: a spawn message names no car here (view " +
                              std::to_string(viewId) + ")");
        return;
    }
    // Only the client that created the car (the master for a bot) announces it.
    if (info.sender != view->creator() && !(view->isRoomObject() && info.senderIsMaster)) {
        world().log().warning("Drav_GameplayManager: ignored a spawn message for view " +
                              std::to_string(viewId) + " from actor " + std::to_string(info.sender));
        return;
    }
    // A second message for a known view id adds nothing, so the list holds each car once and stays
    // in step with the map.
    if (!allNetworkPlayers.contains(viewId)) {
        vl::Entity* e = net->entity(viewId);
        auto* player = e ? e->get<Drav_PlayerManager>() : nullptr;
        if (player) {
            allNetworkPlayers[viewId] = vl::refTo(player);
            allNetworkPlayersInOrder.push_back(vl::refTo(player));
            auto* w = player->Wyl_PlayerManager.get();
            if (w) {
                w->sabitveriler.playerName = nick;
                w->sabitveriler.viewID = viewId;
                w->CarPlakaYaz(plate);
                w->BodyKitDegis(kit);
            }
            player->oyuncuFlagi = flag;
            // The first value decides for all four: below 0 means no random looks. The others are
            // clamped, so 12 becomes 9 and -1 becomes 0. Geciktir is called last, when all four
            // are set.
            if (looks[0] >= 0)
                if (auto* sync = e->get<Qelv_NetplaySync>()) {
                    sync->randomSpoiler = std::clamp(looks[0], 0, 9);
                    sync->randomPaint = std::clamp(looks[1], 0, 9);
                    sync->randomWheel = std::clamp(looks[2], 0, 9);
                    sync->randomNeon = std::clamp(looks[3], 0, 9);
                    sync->Geciktir();
                }
            Qorn* q = Qorn::Wyl();
            // Flag and crew signs go on cars whose name differs from the local profile's; without
            // a profile object each car gets them.
            if (w && (!q || nick != q->PI->OrtakVeriler.PlayerName)) {
                w->FlagDegis(flag);
                if (!crew.empty()) {
                    w->frameYerlestir(frame);
                    w->logoYerlestir(logo);
                    if (auto* l = w->crewName3D.get()) l->text = crew;
                }
                // Stands outside the crew test so that a car without a crew has its frame hidden.
                if (auto* f = w->crewFrameNo3D.get()) f->entity().setActive(!crew.empty());
            }
        }
    }
    if (auto* hud = Drav_UICanvasManager::Instance()) hud->CheckNetworkPlayers();
}

// Callers rely on this before they write *r: a reference to a destroyed car tests false and must
// not be dereferenced.
void Drav_GameplayManager::Prune() {
    std::erase_if(allNetworkPlayersInOrder, [](const auto& r) { return !r; });
    std::erase_if(allNetworkPlayers, [](const auto& kv) { return !kv.second; });
}

// Sorts the highest value first: 95, NaN and 120 come out as 120, 95 and the NaN car. Nothing is
// sorted without a running challenge or with a single car. The sort is not stable, so cars with
// equal values may change places.
void Drav_GameplayManager::Rank() {
    Prune();
    auto* y = yarismaManager.get();
    if (!y || y->yarismaDurumu == S::Yok || allNetworkPlayers.size() <= 1) return;
    const S state = y->yarismaDurumu;
    // The values are taken once before the sort. This keeps them fixed while the comparisons run
    // and calls metric once per car instead of once per comparison.
    std::vector<std::pair<float, vl::Ref<Drav_PlayerManager>>> keyed;
    keyed.reserve(allNetworkPlayersInOrder.size());
    for (auto& r : allNetworkPlayersInOrder)
        keyed.emplace_back(metric(*r, state), r);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        allNetworkPlayersInOrder[i] = keyed[i].second;
}

void Drav_GameplayManager::onFrame() {
    if (raceStarted) Rank();
}

// Highest actor number first: owners 1, 3, 2 become 3, 2, 1. A car without a network view counts
// as 0 and goes last. While a challenge is ranked, the next frame's Rank replaces this order.
void Drav_GameplayManager::ActorNumarasinaGoreSirala() {
    Prune();
    auto owner = [](Drav_PlayerManager& p) {
        auto* v = vl::net::NetObject::of(p);
        return v && v->view() ? v->view()->owner() : 0;
    };
    std::sort(allNetworkPlayersInOrder.begin(), allNetworkPlayersInOrder.end(),
              [&](const auto& a, const auto& b) { return owner(*a) > owner(*b); });
}

void Drav_GameplayManager::herkesinCupasiniGuncelle() {
    Prune();
    for (auto& r : allNetworkPlayersInOrder)
        if (auto* sync = r->get<Qelv_NetplaySync>()) sync->herkeseCupumuGonder();
}

// Toggles. Only offline does the clock stop, since a room goes on for the other players; online
// just the flag and the event change. Resuming restores the configured time scale, or 1 without
// settings.
void Drav_GameplayManager::Pause() {
    paused = !paused;
    if (offlineMode) {
        auto s = Drav_Settings::Instance();
        world().clock().setTimeScale(paused ? 0.0f : (s ? s->timeScale : 1.0f));
    }
    world().log().message(paused ? "Paused" : "Resumed");
    OnRacePaused().raise(paused);
}

// Clearing raceStarted stops the ranking each frame, so the list keeps its last order. The event
// carries null when there is no local car.
void Drav_GameplayManager::FinishRace() {
    world().log().message("Race Completed");
    raceStarted = false;
    if (auto* p = currentPlayerCar.get()) {
        if (auto* car = p->CarController()) car->canControl = false;
        p->canScore = false;
    }
    OnRaceFinished().raise(currentPlayerCar.get());
}

void Drav_GameplayManager::Quit() {
    world().log().message("Quitting");
    auto* c = Client();
    if (offlineMode || !c) {
        world().scenes().load(1);
        return;
    }
    // The menu is not loaded here: onDisconnected does that once the connection has ended.
    c->disconnect();
}

void Drav_GameplayManager::RestartRace() {
    // Online a reload would leave the old car behind as a ghost and spawn a second one: the
    // car is put back at its slot instead.
    auto* c = Client();
    if (!offlineMode && c && c->inRoom()) {
        world().log().message("Restarting at the spawn point");
        const int slot = PlayerSlot(c->localActor());
        auto* p = currentPlayerCar.get();
        if (p && slot >= 0)
            Qelv::Transport(p->CarController(),
                            spawnPoints[static_cast<std::size_t>(slot)]->transform().position(),
                            spawnPoints[static_cast<std::size_t>(slot)]->transform().rotation());
        return;
    }
    world().log().message("Restarting");
    world().scenes().load(world().scenes().activeIndex());
}

// Hides teleportCG and brings it back after two seconds, whether or not the car is moved. Zone
// numbers outside 0 to 3 and empty zones move nothing.
void Drav_GameplayManager::Teleport(int SPno) {
    if (auto* cg = teleportCG.get()) cg->setActive(false);
    invoke("teleportKorumaKaldir", 2, [this] {
        if (auto* cg = teleportCG.get()) cg->setActive(true);
    });
    const std::vector<vl::Ref<vl::Entity>>* zone = SPno == 0   ? &GasStationSP
                                                   : SPno == 1 ? &MeetZoneSP
                                                   : SPno == 2 ? &RaceZoneSP
                                                   : SPno == 3 ? &DriftZoneSP
                                                               : nullptr;
    auto* p = currentPlayerCar.get();
    if (!zone || zone->empty() || !p) return;
    auto* c = Client();
    const int n = static_cast<int>(zone->size());
    // Spreads the players over the points of the zone: with 4 points actor 5 gets index 0. In C++
    // a remainder keeps the sign of the dividend, so n is added once more: actor 0 gives -1, then
    // 3.
    const int i = offlineMode || !c ? 0 : ((c->localActor() - 1) % n + n) % n;
    if (auto* target = (*zone)[static_cast<std::size_t>(i)].get())
        Qelv::Transport(p->CarController(), target->transform().position(), target->transform().rotation());
}

void Drav_GameplayManager::kornaCal() {
    if (auto* p = currentPlayerCar.get())
        if (auto* w = p->Wyl_PlayerManager.get()) w->KornaCal();
}

void Drav_GameplayManager::kornaDur() {
    if (auto* p = currentPlayerCar.get())
        if (auto* w = p->Wyl_PlayerManager.get()) w->KornaDur();
}

// Rebuilds the list from nothing, one row per player in the room. The loop by index relies on
// destroy not shortening the child list while it runs.
void Drav_GameplayManager::OyundakiPlayerlar() {
    auto* panel = playerListPanel.get();
    auto* c = Client();
    if (!panel || !c) return;
    for (std::size_t i = 0; i < panel->childCount(); ++i)
        if (auto* child = panel->child(i)) world().destroy(*child);
    for (const auto* player : c->players()) {
        auto& row = world().createEntity("PlayerListItem", panel);
        row.add<vl::ui::Label>().text = player->nickname;
    }
}

void Drav_GameplayManager::onMasterSwitched(const vl::net::NetPlayer& newMaster) {
    world().log().message("MASTER HAS BEEN CHANGED TO " + newMaster.nickname);
}

void Drav_GameplayManager::onLeftRoom() {
    world().log().message("left room");
}

void Drav_GameplayManager::onDisconnected(vl::net::DisconnectCause) {
    // Set before the scene change, so that a start routine still waiting ends without spawning a
    // car.
    leftRace_ = true;
    world().scenes().load(1);
}

void Drav_GameplayManager::posKeyGiydir(const std::string& jsonData) {
    if (auto* object = vl::net::NetObject::of(*this))
        object->call("StickerVerileriGonderRPC", vl::net::CallTarget::AllBuffered,
                     {localCarViewId, jsonData});
}

// Applies a sticker list to the car named by the view id, only if the sender controls that car.
// The text is parsed in full first, so an unreadable list leaves the car as it was.
void Drav_GameplayManager::OnStickers(int sender, int viewId, const std::string& json) {
    auto* system = world().system<vl::net::NetSystem>();
    vl::net::NetObject* car = system ? system->object(viewId) : nullptr;
    if (car && car->view() && car->view()->controller() != sender) {
        world().log().warning("Stickers for view " + std::to_string(viewId) +
                              " came from a player who does not own it.");
        return;
    }
    auto* root = car ? car->entity().get<Qelv_CarController>() : nullptr;
    if (!root) {
        world().log().message("Qelv_CarController bulunamadı.");
        return;
    }
    auto* customizer = root->Customizer();
    auto* decals = customizer ? customizer->DecalManager() : nullptr;
    if (!decals) return;
    auto list = Qelv_VehicleUpgrade_DecalManager::ParseStickerDataList(json);
    if (!list) {
        world().log().warning("Sticker list for view " + std::to_string(viewId) +
                              " could not be read: " + list.error());
        return;
    }
    decals->ApplyStickerDataList(list.value());
}
