#pragma once
// The profile and menu-state interface: the chosen car, car ownership, single or online play,
// game type, gameplay scene and the local drift-point total, kept in the local settings store
// of the current world, and the two change notifications (coins changed, name changed).
//
// A subscription is a scoped token: it ends when the token is destroyed or reset, so a handler
// of a destroyed object is never called. Keep the token as a member of the subscriber.
#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Drav_API {
public:
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<vl::Event<>> event, vl::EventToken token)
            : event_(std::move(event)), token_(token) {}
        Subscription(Subscription&& o) noexcept : event_(std::move(o.event_)), token_(o.token_) {
            o.token_ = 0;
        }
        Subscription& operator=(Subscription&& o) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }
        void reset();
        bool active() const { return token_ != 0 && !event_.expired(); }

    private:
        std::weak_ptr<vl::Event<>> event_;
        vl::EventToken token_ = 0;
    };

    [[nodiscard]] static Subscription add_OnPlayerCoinsChanged(std::function<void()> handler);
    [[nodiscard]] static Subscription add_OnPlayerNameChanged(std::function<void()> handler);
    static void RaiseOnPlayerCoinsChanged();

    // Saves the name through the gateway (record and cloud), then raises OnPlayerNameChanged.
    static void SetPlayerName(const std::string& name);
    // The record's display name; "" when there is none.
    static std::string GetPlayerName();

    static bool IsMultiplayer();
    static void SetMultiplayer(bool multiplayer);

    // Car operations take indices of the car list; any other index is logged and ignored.
    static void UnlockCar(int carIndex);
    static void UnlockAllCars();
    static void LockCar(int carIndex); // ownership, once granted, is never revoked
    static bool IsOwned(int carIndex);
    static std::vector<std::string> GetUnlockedVehicles();

    static int GetVehicle();
    static void SetVehicle(int carIndex);

    static void AddDriftPoints(int points);
    static int GetDriftPoints();

    static int GetGameType();
    static void SetGameType(int gameType);
    static int GetScene();
    static void SetScene(int sceneIndex);

    // The car's ownership key: its template name followed by "Owned"; "" for a bad index.
    static std::string OwnershipKey(int carIndex);
};
