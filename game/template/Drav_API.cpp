/*
 * Gives static access to the player's saved choices, car ownership and two change events. Reads
 * mostly go to the current world's settings, while the player's name, cars and selected vehicle
 * are written through Qorn's backend. The events live in a per-world Hub, and a Subscription ties
 * a handler to one of them. Without a current world, settings reads return defaults, and settings
 * writes and event raises do nothing.
 */
#include "game/template/Drav_API.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/template/Drav_PlayerCars.h"

#include <algorithm>
#include <cstdint>

namespace {

// The events are held by shared pointers so that a Subscription can keep a weak one and notice
// when its event is gone.
struct Hub {
    std::shared_ptr<vl::Event<>> coinsChanged = std::make_shared<vl::Event<>>();
    std::shared_ptr<vl::Event<>> nameChanged = std::make_shared<vl::Event<>>();
};

Hub* hub() {
    vl::World* world = vl::World::current();
    return world ? &world->statics().obtain<Hub>() : nullptr;
}

vl::LocalSettings* settings() {
    vl::World* world = vl::World::current();
    return world ? &world->settings() : nullptr;
}

// The member pointer selects which of the Hub's events to join. With no current world the handler
// is dropped and an empty Subscription is returned, on which reset does nothing.
Drav_API::Subscription subscribe(std::shared_ptr<vl::Event<>> Hub::*which, std::function<void()> handler) {
    Hub* h = hub();
    if (!h) return {};
    auto& event = h->*which;
    return {event, event->subscribe(std::move(handler))};
}

const char* const PlayerVehicleKey = "PlayerVehicle";

} // namespace

Drav_API::Subscription& Drav_API::Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        // Leaves the current event first; overwriting the token without this would keep the old
        // handler subscribed with no way to remove it.
        reset();
        event_ = std::move(o.event_);
        token_ = o.token_;
        // The source gives up its token, so only one object can end the subscription.
        o.token_ = 0;
    }
    return *this;
}

void Drav_API::Subscription::reset() {
    // Does nothing if the event has already been destroyed or the token is 0, so calling reset
    // twice is harmless.
    if (auto event = event_.lock(); event && token_) event->unsubscribe(token_);
    event_.reset();
    token_ = 0;
}

Drav_API::Subscription Drav_API::add_OnPlayerCoinsChanged(std::function<void()> handler) {
    return subscribe(&Hub::coinsChanged, std::move(handler));
}

Drav_API::Subscription Drav_API::add_OnPlayerNameChanged(std::function<void()> handler) {
    return subscribe(&Hub::nameChanged, std::move(handler));
}

void Drav_API::RaiseOnPlayerCoinsChanged() {
    if (Hub* h = hub(); h && !h->coinsChanged->empty()) h->coinsChanged->raise();
}

void Drav_API::SetPlayerName(const std::string& name) {
    if (Qorn* q = Qorn::Wyl()) q->OF->StringVerisiniKaydet("PlayerName", name);
    // Raised after the save, and also when there is no Qorn and nothing was saved.
    if (Hub* h = hub(); h && !h->nameChanged->empty()) h->nameChanged->raise();
}

std::string Drav_API::GetPlayerName() {
    Qorn* q = Qorn::Wyl();
    return q ? q->PI->OrtakVeriler.PlayerName : std::string();
}

bool Drav_API::IsMultiplayer() {
    auto* s = settings();
    return s && s->getInt("Multiplayer", 0) == 1;
}

void Drav_API::SetMultiplayer(bool multiplayer) {
    if (auto* s = settings()) s->setInt("Multiplayer", multiplayer ? 1 : 0);
}

// The key is built from the car's name, not its index, so reordering the list keeps ownership. An
// index outside the list, or a missing list, logs a warning and gives an empty key, which callers
// treat as "no such car".
std::string Drav_API::OwnershipKey(int carIndex) {
    auto cars = Drav_PlayerCars::Instance();
    if (!cars || carIndex < 0 || carIndex >= static_cast<int>(cars->playerCars.size())) {
        if (vl::World* w = vl::World::current())
            w->log().warning("Drav_API: car index " + std::to_string(carIndex) + " is not in the car list.");
        return {};
    }
    return cars->playerCars[static_cast<std::size_t>(carIndex)].car + "Owned";
}

void Drav_API::UnlockCar(int carIndex) {
    auto cars = Drav_PlayerCars::Instance();
    // A non-empty key also proves that the list exists and the index is in range, which the access
    // below relies on.
    if (OwnershipKey(carIndex).empty()) return;
    if (Qorn* q = Qorn::Wyl())
        q->OF->ArabaVerisiniKaydet(cars->playerCars[static_cast<std::size_t>(carIndex)].car, 1);
}

void Drav_API::UnlockAllCars() {
    auto cars = Drav_PlayerCars::Instance();
    if (!cars) return;
    // Entries without a name are skipped: their key would be just "Owned", shared by all of them.
    for (std::size_t i = 0; i < cars->playerCars.size(); ++i)
        if (!cars->playerCars[i].car.empty()) UnlockCar(static_cast<int>(i));
}

void Drav_API::LockCar(int) {}

bool Drav_API::IsOwned(int carIndex) {
    auto* s = settings();
    std::string key = OwnershipKey(carIndex);
    // Ownership is the presence of the key; its value is not looked at, so a stored 0 counts as
    // owned too.
    return s && !key.empty() && s->has(key);
}

std::vector<std::string> Drav_API::GetUnlockedVehicles() {
    std::vector<std::string> out;
    auto cars = Drav_PlayerCars::Instance();
    auto* s = settings();
    if (!cars || !s) return out;
    for (const auto& entry : cars->playerCars)
        if (s->has(entry.car + "Owned")) out.push_back(entry.car + "Owned");
    return out;
}

int Drav_API::GetVehicle() {
    auto* s = settings();
    return s ? s->getInt(PlayerVehicleKey, 0) : 0;
}

void Drav_API::SetVehicle(int carIndex) {
    // An index outside the list is ignored and the earlier selection stays.
    if (OwnershipKey(carIndex).empty()) return;
    if (Qorn* q = Qorn::Wyl()) q->OF->IntVerisiniKaydet(PlayerVehicleKey, carIndex);
}

void Drav_API::AddDriftPoints(int points) {
    // Widened and clamped: two large totals must not wrap around.
    const long long sum = static_cast<long long>(GetDriftPoints()) + points;
    // For example, 2147483000 plus 1000 is stored as 2147483647. A negative amount lowers the
    // total, which may go below zero.
    if (auto* s = settings())
        s->setInt("DriftPoints", static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX)));
}

int Drav_API::GetDriftPoints() {
    auto* s = settings();
    return s ? s->getInt("DriftPoints", 0) : 0;
}

int Drav_API::GetGameType() {
    auto* s = settings();
    return s ? s->getInt("GameType", 0) : 0;
}

void Drav_API::SetGameType(int gameType) {
    if (auto* s = settings()) s->setInt("GameType", gameType);
}

// Scene 2 is the default, both when nothing is stored and when there is no current world.
int Drav_API::GetScene() {
    auto* s = settings();
    return s ? s->getInt("Scene", 2) : 2;
}

void Drav_API::SetScene(int sceneIndex) {
    if (auto* s = settings()) s->setInt("Scene", sceneIndex);
}
