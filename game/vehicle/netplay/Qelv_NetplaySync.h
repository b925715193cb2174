#pragma once
// The network sync of a car. On the client that controls the car it writes the car's driving
// state into the car's per-tick stream; on the others it reads that state, drives the copy
// with it (inputs, gear, engine speed, differential, lights) and moves the copy toward the
// received pose, extrapolating for at most maxExtrapolation while the sender has focus. It
// relays hits between networked cars as an impulse on the car that was hit, shows the name,
// cup count and badge above other cars, and applies a bot's random looks.
//
// A received state is used only when every value is finite; the gear is clamped to the
// gearbox, the inputs to their ranges and the speeds to maxSpeed and maxAngularSpeed. A hit is
// applied only when it comes from the owner of a car that touches this one, capped at maxImpulse.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

class Qelv_CarController;
class Wyl_PlayerManager;
class Qelv_Customizer;
namespace vl::net {
class NetStream;
class NetObject;
struct CallInfo;
} // namespace vl::net

class Qelv_NetplaySync : public vl::Component {
public:
    static constexpr float snapDistance = 15;       // m: farther than this the copy jumps
    static constexpr float maxExtrapolation = 0.5f; // s of coasting on the last velocity
    static constexpr float maxSpeed = 140;          // m/s taken from a stream
    static constexpr float maxAngularSpeed = 30;    // rad/s taken from a stream
    static constexpr float maxImpulse = 3000;       // N·s of one relayed hit
    static constexpr float contactReach = 6;        // m between car centres for a hit to count

    bool isMine = false;
    bool dampVelocityOnCollision = true;
    vl::Vec3 correctPlayerPos;
    vl::Quat correctPlayerRot = vl::Quat::identity();
    vl::Vec3 currentVelocity, currentAngularVelocity;
    double updateTime = 0;
    float gasInput = 0, brakeInput = 0, steerInput = 0, handbrakeInput = 0, boostInput = 0, clutchInput = 0,
          engineRPM = 0;
    int gear = 0, direction = 1, gearStateIndex = 1;
    float differentialOutputLeft = 0, differentialOutputRight = 0;
    bool changingGear = false, engineStarting = false, engineRunning = false, lowBeamHeadLightsOn = false,
         highBeamHeadLightsOn = false, indicatorsLeft = false, indicatorsRight = false, indicatorsAll = false;
    vl::Ref<vl::Entity> canvas3D, bilgiler3D;
    vl::Ref<vl::ui::Image> rankIMG;
    std::vector<std::string> ranks{"rank0", "rank1"};
    vl::Ref<vl::ui::Label> nickNameText, cupText;
    vl::Ref<::Wyl_PlayerManager> wyl_PlayerManager;
    bool BuBotMu = false;
    int randomSpoiler = -1, randomPaint = -1, randomWheel = -1, randomNeon = -1;
    vl::Ref<Qelv_Customizer> qelv_Customizer;
    bool isFocus = true;
    bool senderFocus = true; // the focus flag last received

    Qelv_CarController* CarController();
    void herkeseCupumuGonder();
    void Geciktir();
    void CustomizeBot();
    void Serialize(vl::net::NetStream& stream);
    // The bot's label number and its badge (0 below 6 cups, else 1).
    static int BadgeFor(int cups) { return cups < 6 ? 0 : 1; }

protected:
    void onCreated() override;
    void onEnabled() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onContactBegin(const vl::Contact& contact) override;
    void onFocusChanged(bool focused) override;

private:
    void SyncCollision(const vl::net::CallInfo& info, int viewID, vl::Vec3 force);
    void CopyCurrentState();
    void ShowCup(int cups);
    vl::net::NetObject* View() const;
    vl::Ref<Qelv_CarController> _carController;
};
