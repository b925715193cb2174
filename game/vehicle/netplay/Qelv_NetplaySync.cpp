/*
 * Carries a networked car's state from the client that controls it to the clients that show a
 * copy. Serialize, registered in onCreated, samples the live car while writing; while reading it
 * checks a whole frame before storing it in the members. On a copy, onPhysicsStep then applies
 * those members to the car, so stream and physics meet only through that shared state, with
 * updateTime telling how old it is. Hits take a separate path: onContactBegin calls SyncCollision
 * on the other clients, which check the sender before pushing the body.
 */
#include "game/vehicle/netplay/Qelv_NetplaySync.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObject.h"
#include "engine/net/NetStream.h"
#include "engine/net/NetSystem.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_PlayerManager.h"
#include "game/vehicle/ai/Qelv_AI.h"
#include "game/vehicle/inputs/Qelv_Input.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/netplay/Qelv_NetworkView.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Clutch.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace {
using GearState = Qelv_Gearbox::GearState;

// Turns the gear state into the number sent on the stream; decodeGearState must stay its mirror. A
// state outside the four cases keeps the index already stored.
int encodeGearState(GearState s, int stored) {
    switch (s) {
    case GearState::InForwardGear:
        return 1;
    case GearState::InReverseGear:
        return 2;
    case GearState::Neutral:
        return 3;
    case GearState::Park:
        return 4;
    }
    return stored;
}
// Accepts any integer, since the received index is stored unchecked: 3 gives Neutral, while 4, 0
// or 99 all give Park.
GearState decodeGearState(int index) {
    switch (index) {
    case 1:
        return GearState::InForwardGear;
    case 2:
        return GearState::InReverseGear;
    case 3:
        return GearState::Neutral;
    default:
        return GearState::Park;
    }
}
bool finite(vl::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Shortens a vector without turning it: (0, 0, 280) with a cap of 140 becomes (0, 0, 140). A zero
// vector never reaches the division when the cap is positive. A NaN length fails the comparison
// and comes back unchanged, so received vectors go through finite() first.
vl::Vec3 capLength(vl::Vec3 v, float cap) {
    const float l = v.length();
    return l > cap ? v * (cap / l) : v;
}
float clampInput(float v, float lo) {
    return std::clamp(v, lo, 1.0f);
}
} // namespace

// Searches the parents until a car is found, then reuses the cached reference. The result can
// still be null, and the callers test for that.
Qelv_CarController* Qelv_NetplaySync::CarController() {
    if (!_carController) _carController = vl::refTo(findInParents<Qelv_CarController>(true));
    return _carController.get();
}

vl::net::NetObject* Qelv_NetplaySync::View() const {
    return vl::net::NetObject::of(*this);
}

// Hooks the stream and the hit call to this component. Without a network object neither is
// registered, so the car stays purely local.
void Qelv_NetplaySync::onCreated() {
    if (!wyl_PlayerManager) wyl_PlayerManager = vl::refTo(get<Wyl_PlayerManager>());
    auto* view = View();
    if (!view) return;
    isMine = view->isMine();
    view->addObserver(*this, [this](vl::net::NetStream& s) { Serialize(s); });
    view->onCall(*this, "SyncCollision", [this](const vl::net::CallInfo& info, const vl::net::NetArgs& a) {
        // The arguments arrive as variants. A wrong count or type drops the call here, because
        // get_if gives null on a mismatch.
        if (a.size() != 2) return;
        auto* id = std::get_if<std::int32_t>(&a[0]);
        auto* force = std::get_if<vl::Vec3>(&a[1]);
        if (id && force) SyncCollision(info, *id, *force);
    });
}

// Seeds the target pose and the driving state from the car as it stands, so a copy has a sensible
// target before its first frame arrives.
void Qelv_NetplaySync::onEnabled() {
    correctPlayerPos = transform().position();
    correctPlayerRot = transform().rotation();
    CopyCurrentState();
}

// Fills the same members that Serialize fills from the stream. Where the gearbox, differential or
// body is absent, the earlier values stay.
void Qelv_NetplaySync::CopyCurrentState() {
    auto* car = CarController();
    if (!car) return;
    gasInput = car->throttleInput_V;
    brakeInput = car->brakeInput_V;
    steerInput = car->steerInput_V;
    handbrakeInput = car->handbrakeInput_V;
    boostInput = car->nosInput_V;
    clutchInput = car->clutchInput_V;
    engineRPM = car->engineRPM;
    gear = car->currentGear;
    changingGear = car->shiftingNow;
    engineStarting = car->engineStarting;
    engineRunning = car->engineRunning;
    direction = car->direction;
    if (auto* g = car->Gearbox())
        gearStateIndex = encodeGearState(g->currentGearState.gearState, gearStateIndex);
    if (auto* d = car->Differential()) {
        differentialOutputLeft = d->outputLeft;
        differentialOutputRight = d->outputRight;
    }
    lowBeamHeadLightsOn = car->lowBeamLights;
    highBeamHeadLightsOn = car->highBeamLights;
    indicatorsLeft = car->indicatorsLeftLights;
    indicatorsRight = car->indicatorsRightLights;
    indicatorsAll = car->indicatorsAllLights;
    if (auto* body = car->Rigid()) {
        currentVelocity = body->velocity();
        currentAngularVelocity = body->angularVelocity();
    }
}

// Sets up the panel above the car. It is shown for other players' cars and for bots, and hidden on
// the player's own car, which instead takes its cup count from Qorn.
void Qelv_NetplaySync::onFirstFrame() {
    auto* view = View();
    if (!view) return;
    if (view->view()) view->view()->setSync(vl::net::SyncMode::Unreliable);
    isMine = view->isMine();
    auto* players = get<Drav_PlayerManager>();
    if (!isMine || BuBotMu) {
        if (auto* l = nickNameText.get()) l->text = players ? players->nickName : std::string();
        if (auto* b = bilgiler3D.get()) b->setActive(true);
        // BuBotMu is tested again when the timer fires, so a car marked as a bot within this half
        // second does not get its bot label overwritten.
        if (!isMine) invoke("herkeseCupumuGonder", 0.5f, [this] { herkeseCupumuGonder(); });
        return;
    }
    if (auto* b = bilgiler3D.get()) b->setActive(false);
    if (auto* w = wyl_PlayerManager.get())
        if (Qorn* q = Qorn::Wyl()) w->degiskenveriler.cup = q->PI->OrtakVeriler.Cup;
}

// Sent with each frame and received as senderFocus, which decides whether the copies extrapolate.
void Qelv_NetplaySync::onFocusChanged(bool focused) {
    isFocus = focused;
}

// Refreshes ownership on every step and, on a copy, pushes the last received state into the car.
// While the client is not connected and ready it returns early, leaving the override flags as they
// were last set.
void Qelv_NetplaySync::onPhysicsStep() {
    auto* view = View();
    auto* client = world().services().get<vl::net::NetClient>();
    auto* car = CarController();
    if (!view || !client || !client->isConnectedAndReady() || !car) return;
    isMine = view->isMine();
    if (auto* handle = car->get<Qelv_NetworkView>()) handle->IsMine = isMine;
    // Each flag is assigned from isMine rather than only switched on, so a car that becomes this
    // client's own gets its overrides cleared again.
    if (!view->view() || view->view()->ownership() == vl::net::Ownership::Fixed) {
        auto* ai = car->findInChildren<Qelv_AI>();
        // A car driven by an active AI is under external control even on the client that owns it.
        car->externalControl = (ai && ai->isActiveAndEnabled()) || !isMine;
        if (auto* i = car->Inputs()) {
            i->overridePlayerInputs = !isMine;
            i->overrideExternalInputs = !isMine;
        }
        if (auto* e = car->Engine()) e->overrideEngineRPM = !isMine;
        if (auto* c = car->Clutch()) c->overrideClutch = !isMine;
        if (auto* g = car->Gearbox()) g->overrideGear = !isMine;
        if (auto* d = car->Differential()) d->overrideDifferential = !isMine;
    }
    if (!isMine) {
        const double now = world().clock().timeAsDouble();
        vl::Vec3 target = correctPlayerPos;
        if (senderFocus) {
            // The age of the last frame, held between 0 and maxExtrapolation. At 20 m/s a frame
            // 0.2 s old puts the target 4 m ahead; from 0.5 s on it stays 10 m ahead, so a silent
            // sender's car does not run away.
            const float ahead =
                static_cast<float>(std::clamp(now - updateTime, 0.0, double(maxExtrapolation)));
            target += currentVelocity * ahead;
        }
        const vl::Vec3 current = transform().position();
        // The share of the remaining gap closed in one step: a fixed step of 0.02 s gives 0.06, so
        // a 2 m gap shrinks by 0.12 m.
        const float step = 3 * world().clock().fixedDeltaTime();
        // The gap is measured to the received position, not the extrapolated target. At 14 m the
        // copy blends; at 15 m or more it jumps, which avoids a long slide across the map.
        if ((correctPlayerPos - current).length() < snapDistance) {
            const float t = std::clamp(step, 0.0f, 1.0f);
            transform().setPositionAndRotation(current + (target - current) * t,
                                               vl::nlerp(transform().rotation(), correctPlayerRot, t));
        } else {
            transform().setPositionAndRotation(correctPlayerPos, correctPlayerRot);
        }
        // Replaces whatever velocity local collisions gave the copy, so between frames it keeps
        // moving as its sender last reported.
        if (auto* body = car->Rigid()) {
            body->setVelocity(currentVelocity);
            body->setAngularVelocity(currentAngularVelocity);
        }
        // The argument order differs from the stream's: clutch comes before boost here, while the
        // stream carries boost first.
        if (auto* i = car->Inputs())
            i->OverrideInputs(std::make_shared<Qelv_Inputs>(gasInput, brakeInput, steerInput, handbrakeInput,
                                                            clutchInput, boostInput, 0.0f, 0.0f));
        if (auto* e = car->Engine()) {
            e->engineStarting = engineStarting;
            e->engineRunning = engineRunning;
            e->engineRPM = engineRPM;
        }
        if (auto* c = car->Clutch()) c->OverrideInput(clutchInput);
        if (auto* g = car->Gearbox()) {
            g->OverrideGear(gear, decodeGearState(gearStateIndex));
            g->shiftingNow = changingGear;
        }
        if (auto* d = car->Differential())
            d->OverrideDifferential(differentialOutputLeft, differentialOutputRight);
        car->direction = direction;
        car->shiftingNow = changingGear;
        if (auto* l = car->Lights()) {
            l->lowBeamHeadlights = lowBeamHeadLightsOn;
            l->highBeamHeadlights = highBeamHeadLightsOn;
            l->indicatorsLeft = indicatorsLeft;
            l->indicatorsRight = indicatorsRight;
            l->indicatorsAll = indicatorsAll;
        }
    }
    // Runs for own cars and copies alike: the panel takes the camera's rotation, so its text stays
    // level with the view.
    if (auto* scene = Qelv_SceneManager::Instance())
        if (auto* cam = scene->activeMainCamera.get())
            if (auto* c = canvas3D.get()) c->transform().setRotation(cam->transform().rotation());
}

// One method serves both directions. The values carry no tags, so the reads must follow the writes
// in exact order and type; a new field has to be added at the same place in both halves.
void Qelv_NetplaySync::Serialize(vl::net::NetStream& s) {
    auto* car = CarController();
    if (!car) return; // an empty frame: the readers keep their last state
    if (s.isWriting()) {
        s.write(car->throttleInput_V);
        s.write(car->brakeInput_V);
        s.write(car->steerInput_V);
        s.write(car->handbrakeInput_V);
        s.write(car->nosInput_V);
        s.write(car->clutchInput_V);
        s.write(car->engineRPM);
        s.write(car->currentGear);
        s.write(car->shiftingNow);
        s.write(car->engineStarting);
        s.write(car->engineRunning);
        s.write(car->direction);
        if (auto* g = car->Gearbox())
            gearStateIndex = encodeGearState(g->currentGearState.gearState, gearStateIndex);
        s.write(gearStateIndex);
        // A missing differential or body still writes zeros. Skipping a write would shift every
        // later read.
        auto* d = car->Differential();
        s.write(d ? d->outputLeft : 0.0f);
        s.write(d ? d->outputRight : 0.0f);
        s.write(car->lowBeamLights);
        s.write(car->highBeamLights);
        s.write(car->indicatorsLeftLights);
        s.write(car->indicatorsRightLights);
        s.write(car->indicatorsAllLights);
        s.write(transform().position());
        s.write(transform().rotation());
        auto* body = car->Rigid();
        s.write(body ? body->velocity() : vl::Vec3{});
        s.write(body ? body->angularVelocity() : vl::Vec3{});
        s.write(isFocus);
        return;
    }
    if (!s.hasMore()) return;
    // The six inputs in the order written, then the engine speed: in[4] is boost, in[5] clutch and
    // in[6] RPM.
    float in[7];
    for (float& v : in)
        v = s.readFloat();
    const int rxGear = s.readInt();
    // Declarators in one declaration are initialised left to right, so these grouped reads keep
    // the stream order. Reads placed as arguments of a single call would not have that guarantee.
    const bool shifting = s.readBool(), starting = s.readBool(), running = s.readBool();
    const int rxDirection = s.readInt(), rxState = s.readInt();
    const float diffL = s.readFloat(), diffR = s.readFloat();
    bool lights[5];
    for (bool& b : lights)
        b = s.readBool();
    const vl::Vec3 pos = s.readVec3();
    const vl::Quat rot = s.readQuat();
    const vl::Vec3 vel = s.readVec3(), ang = s.readVec3();
    const bool focus = s.readBool();
    // Everything has been read into locals, so a rejected frame changes no member and the copy
    // continues from its last good state. The dot product test keeps normalized() below from
    // working on a near-zero quaternion.
    bool ok = !s.failed() && finite(pos) && finite(vel) && finite(ang) && std::isfinite(diffL) &&
              std::isfinite(diffR) && std::isfinite(rot.x) && std::isfinite(rot.y) && std::isfinite(rot.z) &&
              std::isfinite(rot.w) && dot(rot, rot) > 1e-6f && std::abs(pos.x) < 1e6f &&
              std::abs(pos.y) < 1e6f && std::abs(pos.z) < 1e6f;
    for (float v : in)
        ok = ok && std::isfinite(v);
    if (!ok) {
        world().log().warning("Qelv_NetplaySync: dropped a car state with bad values for " + entity().name());
        return;
    }
    gasInput = clampInput(in[0], 0);
    brakeInput = clampInput(in[1], 0);
    steerInput = clampInput(in[2], -1);
    handbrakeInput = clampInput(in[3], 0);
    boostInput = clampInput(in[4], 0);
    clutchInput = clampInput(in[5], 0);
    // Leaves headroom above the limit: a maximum of 8000 allows 12000. A maximum of zero or less
    // gives a cap of 0, since std::clamp needs an upper bound no lower than the lower one.
    const float rpmCap = car->maxEngineRPM * 1.5f;
    engineRPM = std::clamp(in[6], 0.0f, rpmCap > 0 ? rpmCap : 0.0f);
    // Six gears allow indices 0 to 5. With no gearbox, or one that reports no gears, only 0 is
    // left.
    const int gears = car->Gearbox() ? car->Gearbox()->GearCount() : 1;
    gear = std::clamp(rxGear, 0, std::max(gears - 1, 0));
    changingGear = shifting;
    engineStarting = starting;
    engineRunning = running;
    // Reduced to a sign, with 0 counted as forward.
    direction = rxDirection < 0 ? -1 : 1;
    gearStateIndex = rxState;
    differentialOutputLeft = diffL;
    differentialOutputRight = diffR;
    lowBeamHeadLightsOn = lights[0];
    highBeamHeadLightsOn = lights[1];
    indicatorsLeft = lights[2];
    indicatorsRight = lights[3];
    indicatorsAll = lights[4];
    correctPlayerPos = pos;
    correctPlayerRot = rot.normalized();
    currentVelocity = capLength(vel, maxSpeed);
    currentAngularVelocity = capLength(ang, maxAngularSpeed);
    senderFocus = focus;
    // Taken from the local clock on arrival, the same clock onPhysicsStep subtracts it from, so
    // sender and receiver need no common time.
    updateTime = world().clock().timeAsDouble();
}

// Only the owner of the hitting car reports a hit, so the other clients seeing the same contact on
// their copies do not send it again. Contacts with the car's own parts and with objects that are
// not networked cars are ignored.
void Qelv_NetplaySync::onContactBegin(const vl::Contact& contact) {
    auto* view = View();
    if (!view || !view->isMine() || !contact.entity) return;
    auto* other = contact.entity->findInParents<Qelv_NetplaySync>();
    if (!other) other = contact.entity->get<Qelv_NetplaySync>();
    auto* otherView = other ? other->View() : nullptr;
    if (!otherView || !otherView->view() || other == this) return;
    auto* car = CarController();
    // Softens the owner's own bounce: a vertical speed of 10 m/s becomes 8, and a spin of 5 rad/s
    // becomes 1. This happens even when the contact has no points and nothing is relayed.
    if (dampVelocityOnCollision && car && car->Rigid()) {
        auto* body = car->Rigid();
        vl::Vec3 v = body->velocity();
        body->setVelocity({v.x, v.y * 0.8f, v.z});
        body->setAngularVelocity(body->angularVelocity() * 0.2f);
    }
    if (contact.points.empty()) return;
    const vl::Vec3 d = contact.points[0].point - otherView->transform().position();
    const float len = d.length();
    // Points from the struck car's centre to the contact, so the negated force below pushes that
    // car away from the hit. A contact almost at the centre gives a zero direction instead of a
    // division by nearly zero.
    const vl::Vec3 n = len > 1e-05f ? d / len : vl::Vec3{};
    // A tenth of the contact impulse: 5000 relays 500, and maxImpulse is reached at 30000.
    const vl::Vec3 force = -n * contact.impulse.length() * 0.1f;
    otherView->call("SyncCollision", vl::net::CallTarget::Others,
                    {otherView->viewId(), capLength(force, maxImpulse)});
}

// Runs on the receiving clients' instances of the struck car. On a copy the push is brief, because
// the next onPhysicsStep writes the streamed velocity again; it lasts on the client that owns the
// car.
void Qelv_NetplaySync::SyncCollision(const vl::net::CallInfo& info, int viewID, vl::Vec3 force) {
    auto* view = View();
    if (!view || view->viewId() != viewID || !finite(force)) return;
    // The sender must own (control) a networked car that is touching this one.
    bool touching = false;
    for (auto* other : world().findAll<Qelv_NetplaySync>()) {
        auto* ov = other->View();
        if (other == this || !ov || !ov->view() || ov->view()->controller() != info.sender) continue;
        // Touching means centres within contactReach, measured between the cars as this client
        // shows them. Some slack is needed because copies trail their senders.
        if ((ov->transform().position() - transform().position()).length() <= contactReach) touching = true;
    }
    if (!touching) {
        world().log().warning("Qelv_NetplaySync: ignored a hit on " + entity().name() + " from actor " +
                              std::to_string(info.sender) + " whose car is not touching it");
        return;
    }
    auto* car = CarController();
    auto* body = car ? car->Rigid() : nullptr;
    if (!body) return;
    // Capped again on arrival, since the value comes from another client.
    body->addForce(capLength(force, maxImpulse), vl::PushMode::Impulse);
    if (dampVelocityOnCollision) {
        vl::Vec3 v = body->velocity();
        body->setVelocity({v.x, v.y * 0.8f, v.z});
        body->setAngularVelocity(body->angularVelocity() * 0.2f);
    }
}

// BadgeFor returns 0 or 1, so ranks needs two entries before it is indexed: 5 cups pick ranks[0],
// 6 pick ranks[1].
void Qelv_NetplaySync::ShowCup(int cups) {
    if (auto* l = cupText.get()) l->text = std::to_string(cups);
    if (auto* img = rankIMG.get())
        img->sprite = ranks.size() >= 2 ? ranks[static_cast<std::size_t>(BadgeFor(cups))] : std::string();
}

void Qelv_NetplaySync::herkeseCupumuGonder() {
    if (BuBotMu) return;
    ShowCup(wyl_PlayerManager ? wyl_PlayerManager->degiskenveriler.cup : 0);
}

// The random numbers are read when the timer fires, so values assigned during the half second
// still reach the label.
void Qelv_NetplaySync::Geciktir() {
    invoke("CustomizeBot", 0.5f, [this] { CustomizeBot(); });
}

void Qelv_NetplaySync::CustomizeBot() {
    // The garage's part managers are not on the car; the label shows the bot's number.
    ShowCup(randomNeon + randomPaint);
}
