#pragma once
// The per-car player component: the car's nickname and flag, drift scoring during a drift
// challenge (running points on a multiplier ladder, banked after the slide has ended, lost on a
// hard crash), and the score stream that carries the nickname, the drift total and the car's
// challenge values to the other clients.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

class Qelv_CarController;
class Wyl_PlayerManager;
namespace vl::net {
class NetStream;
}

class Drav_PlayerManager : public vl::Component {
public:
    // The longest nickname taken from the score stream.
    static constexpr std::size_t maxNickName = 64;

    int oyuncuFlagi = 0;
    vl::Ref<::Wyl_PlayerManager> Wyl_PlayerManager;
    bool BuBotMu = false;
    std::string nickName;
    bool driftingNow = false;
    float totalDriftPoints = 0, currentDriftPoints = 0;
    float currentDriftCoins = 0, totalDriftCoins = 0;
    int currentMP = 1;
    float totalDriftTime = 0;
    bool canScore = true;
    vl::Vec3 lastPosition;
    float n_currentDriftPoints = 0, n_totalDriftPoints = 0;
    bool useDriftAssister = true;
    float assisterHeight = 0.6f; // m above the car's origin: the box's underside meets the body's

    Qelv_CarController* CarController();
    float SubTotalPoints() const { return totalDriftPoints + currentDriftPoints; }
    float SubTotalCoins() const { return currentDriftCoins + totalDriftCoins; }
    // Banks the running points into the total.
    void DriftPuaniEkle();
    void CheckGroundGap();
    // The score stream: the owner writes, the others read (values that are not finite or are
    // negative are dropped, the earlier value kept).
    void Serialize(vl::net::NetStream& stream);

    // Raised on every bank, before the running points are cleared.
    static vl::Event<Drav_PlayerManager*>& OnDriftScoreAchieved();

protected:
    void onCreated() override;
    void onEnabled() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onContactBegin(const vl::Contact& contact) override;

private:
    void ClearRunning();
    bool Remote() const;
    vl::Ref<Qelv_CarController> _carController;
};
