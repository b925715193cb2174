/*
 * Scores a car's slides and shares the result over the network. On the client that owns the car,
 * each frame turns rear-wheel slip into a timer, the timer into running points, and the points
 * into a multiplier for the next frame. Once the timer has run down, the running points are banked
 * into the total, while a hard crash discards them. Other clients do no scoring: they read the
 * stream into n_totalDriftPoints, and the physics step copies it over the displayed total.
 */
#include "game/template/Drav_PlayerManager.h"

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObject.h"
#include "engine/net/NetStream.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Wheel.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/template/Drav_Settings.h"
#include "game/vehicle/audio/Qelv_AudioSource.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"
#include "game/yarisma/YarismaManager.h"

#include <cmath>

namespace {
using S = YarismaManager::YarismaDurumu;

vl::net::NetClient* roomsClient(vl::World& world) {
    return world.services().get<vl::net::NetClient>();
}
// A received value replaces the stored one only when it is finite and not negative.
void take(float received, float& into) {
    // NaN and infinity fail the first test; zero passes, so a total can be reset to 0.
    if (std::isfinite(received) && received >= 0) into = received;
}
void take(int received, int& into) {
    if (received >= 0) into = received;
}
} // namespace

// The hub lives in the statics of the current world, so listeners belong to that world and not to
// the process. A current world must exist when this is called.
vl::Event<Drav_PlayerManager*>& Drav_PlayerManager::OnDriftScoreAchieved() {
    struct Hub {
        vl::Event<Drav_PlayerManager*> event;
    };
    return vl::World::current()->statics().obtain<Hub>().event;
}

// The lookup is cached, and repeated on later calls for as long as no controller has been found.
Qelv_CarController* Drav_PlayerManager::CarController() {
    if (!_carController) _carController = vl::refTo(get<Qelv_CarController>());
    return _carController.get();
}

void Drav_PlayerManager::onCreated() {
    // The member hides the class of the same name, hence the leading :: on the type.
    if (!Wyl_PlayerManager) Wyl_PlayerManager = vl::refTo(get<::Wyl_PlayerManager>());
    for (auto* w : entity().findAllInChildren<vl::Wheel>(true))
        w->setForceAppPointDistance(0.1f);
    if (useDriftAssister) {
        auto& assister = world().createEntity("Drift Assister", &entity());
        assister.setLayer(world().layers().indexOf("Drav_DriftAssister"));
        // The car's origin lies on the ground its wheels rest on: a box centred there reaches a
        // quarter metre below it, lifts the nose off the front wheels and leaves the rear ones
        // spinning on too little load. It sits level with the underside of the body instead.
        assister.transform().setLocalPose({0, assisterHeight, 1.25f}, vl::Quat::identity());
        assister.add<vl::BoxShape>(vl::Vec3{1.5f, 0.5f, 1.5f});
    }
    // One observer serves both directions; Serialize asks the stream whether it is writing. A car
    // without a network object is never streamed.
    if (auto* view = vl::net::NetObject::of(*this))
        view->addObserver(*this, [this](vl::net::NetStream& s) { Serialize(s); });
}

void Drav_PlayerManager::onEnabled() {
    lastPosition = transform().position();
    CheckGroundGap();
}

// Sets the car's height from a ray cast 10 units down from one wheel. The new height is the hit
// point plus the wheel-to-origin height difference, the wheel radius and half the suspension
// travel: ground at 0, difference 0.5, radius 0.35 and travel 0.2 give 0.95. Without a wheel, a
// physics world or a hit, the car stays where it is.
void Drav_PlayerManager::CheckGroundGap() {
    auto* wheel = entity().findInChildren<vl::Wheel>(true);
    auto* physics = vl::PhysicsWorld::of(entity());
    if (!wheel || !physics) return;
    vl::QueryFilter filter;
    // The ray starts inside the car, so its own colliders must not count as ground.
    filter.excludeRoot = &entity();
    filter.triggers = vl::TriggerQuery::Ignore;
    const vl::Vec3 from = wheel->transform().position();
    auto hit = physics->rayCast(from, {0, -1, 0}, 10, filter);
    if (!hit) return;
    vl::Vec3 p = transform().position();
    p.y = hit->point.y + std::fabs(p.y - from.y) + wheel->radius() + wheel->suspensionDistance() * 0.5f;
    transform().setPosition(p);
}

// True only inside a room, for a car whose view has a non-zero id and belongs to another client.
// In every other case the car counts as local and is scored here.
bool Drav_PlayerManager::Remote() const {
    auto* client = roomsClient(world());
    auto* view = vl::net::NetObject::of(*this);
    return client && client->inRoom() && view && view->view() && !view->isMine();
}

// Drops the running points without banking them; totalDriftPoints is left alone.
void Drav_PlayerManager::ClearRunning() {
    driftingNow = false;
    currentDriftPoints = 0;
    currentDriftCoins = 0;
    currentMP = 1;
    totalDriftTime = 0;
}

void Drav_PlayerManager::onFrame() {
    auto* race = Drav_GameplayManager::Instance();
    if (!race) {
        ClearRunning();
        return;
    }
    auto* client = roomsClient(world());
    // During a connection loss in an online race the running points are frozen, not cleared.
    if (!race->offlineMode && (!client || !client->isConnectedAndReady())) return;
    if (Remote()) return;
    auto* car = CarController();
    // A car that loses control mid-slide forfeits its unbanked points.
    if (!car || !car->canControl) {
        ClearRunning();
        return;
    }
    auto settings = Drav_Settings::Instance();
    if (!settings) return;
    float s = 0;
    if (auto* rear = car->RearAxle())
        if (auto* w = rear->leftWheelCollider.get()) s = std::fabs(w->wheelSlipAmountSideways);
    // Metres per second times 3.6 gives km/h, the unit driftSpeed is compared in.
    const float speed = (car->Rigid() ? car->Rigid()->velocity().length() : 0) * 3.6f;
    const float dt = world().clock().deltaTime();
    auto* challenges = race->yarismaManager.get();
    // The slide counts only while the car's drift challenge runs, tested every frame: a slide
    // begun in a challenge stops scoring when the challenge ends.
    const S state = !challenges ? S::Yok
                    : BuBotMu   ? challenges->yarismaDurumuGENEL
                                : challenges->yarismaDurumu;
    const float mp = static_cast<float>(settings->driftPointsMP);
    // Bots score on easier terms than players: less slip, a speed of 1, a delay of 0.1 s and
    // double points. With driftPointsMP at 200 and a multiplier of 1, a bot earns 400 points per
    // second and a player 200.
    if (BuBotMu) {
        driftingNow = s >= 0.15f && state == S::TopDriftPoint;
        const bool scoring = canScore && speed >= 1 && driftingNow;
        if (scoring) {
            totalDriftTime += dt;
            if (totalDriftTime >= 0.1f) currentDriftPoints += dt * (mp * static_cast<float>(currentMP) * 2);
        } else {
            totalDriftTime -= dt;
        }
        if (totalDriftTime < 0) {
            totalDriftTime = 0;
            if (currentDriftPoints > 0) DriftPuaniEkle();
        } else {
            // The cap limits how long the points stay unbanked after a long slide. With driftTime
            // at 1 the timer stops at 2.5, so a bot banks about 2.4 s after the slide ends.
            totalDriftTime = std::min(totalDriftTime, settings->driftTime + 1.5f);
            if (totalDriftTime < 0.1f && currentDriftPoints > 0) DriftPuaniEkle();
        }
    } else {
        driftingNow = s >= 0.35f && state == S::TopDriftPoint;
        const bool scoring = canScore && speed >= settings->driftSpeed && driftingNow;
        if (scoring) {
            totalDriftTime += dt;
            // A slide shorter than driftTime earns nothing.
            if (totalDriftTime >= settings->driftTime)
                currentDriftPoints += dt * (mp * static_cast<float>(currentMP));
        } else {
            totalDriftTime -= dt;
        }
        totalDriftTime = std::clamp(totalDriftTime, 0.0f, settings->driftTime + 1.5f);
        // With driftTime at 1, a full timer of 2.5 takes 1.5 s to fall below 1. A new slide within
        // that time carries on the same running points and multiplier.
        if (currentDriftPoints > 0 && totalDriftTime < settings->driftTime) DriftPuaniEkle();
    }
    // Runs after banking, so a bank puts the multiplier back to 1 in the same frame. Thousands
    // without a case keep the multiplier already reached: 3200 points give 3, 4300 still 3, and
    // 5200 give 4.
    switch (static_cast<int>(std::floor(currentDriftPoints / 1000))) {
    case 0:
        currentMP = 1;
        break;
    case 1:
        currentMP = 2;
        break;
    case 3:
        currentMP = 3;
        break;
    case 5:
        currentMP = 4;
        break;
    case 10:
        currentMP = 5;
        break;
    case 20:
        currentMP = 10;
        break;
    default:
        break;
    }
    lastPosition = transform().position();
}

// The event comes between the addition and the clearing, so listeners can still read the banked
// amount from currentDriftPoints, while totalDriftPoints already includes it.
void Drav_PlayerManager::DriftPuaniEkle() {
    totalDriftPoints += currentDriftPoints;
    OnDriftScoreAchieved().raise(this);
    currentDriftPoints = 0;
}

// Scoring is skipped for remote cars in onFrame, so their figures come from the network fields
// here.
void Drav_PlayerManager::onPhysicsStep() {
    if (!Remote()) return;
    totalDriftPoints = n_totalDriftPoints;
    currentDriftPoints = n_currentDriftPoints;
}

void Drav_PlayerManager::onContactBegin(const vl::Contact& contact) {
    auto* client = roomsClient(world());
    auto* view = vl::net::NetObject::of(*this);
    // Each crash is judged once, by the car's owner; outside a room every car is owned here.
    const bool ownedHere = !client || !client->inRoom() || !view || view->isMine();
    if (!ownedHere) return;
    auto settings = Drav_Settings::Instance();
    if (!settings || !settings->resetDriftPointsAfterCollision) return;
    if (contact.entity && (settings->ignoreLayers & vl::Layers::bit(contact.entity->layer()))) return;
    // The impulse is scaled down by 1000, so a minimumCollision of 5 lets anything under 5000 pass
    // without penalty.
    if (contact.impulse.length() / 1000 < settings->minimumCollision) return;
    // The crash sound plays only when more than 10 running points are lost.
    if (currentDriftPoints > 10 && !settings->crashedAudioClips.empty()) {
        const auto& clips = settings->crashedAudioClips;
        const auto pick = static_cast<std::size_t>(world().random().range(0, static_cast<int>(clips.size())));
        Qelv_AudioSource::NewAudioSource(entity(), "Crashed SFX", 0, 0, 0.75f, clips[pick], false, true,
                                         true);
    }
    // Clearing the timer too makes the driver build up the full delay again before points count.
    // Points already banked are kept.
    totalDriftTime = 0;
    currentDriftPoints = 0;
}

void Drav_PlayerManager::Serialize(vl::net::NetStream& s) {
    auto* w = Wyl_PlayerManager.get();
    if (s.isWriting()) {
        s.write(nickName);
        s.write(totalDriftPoints);
        // Without the component, default values are still written, so the number and order of
        // fields stay the same for the reader.
        const auto d = w ? w->degiskenveriler : ::Wyl_PlayerManager::DegiskenVeriler{};
        s.write(d.topSpeed);
        s.write(d.conePoint);
        s.write(d.topDistance);
        s.write(d.jumpTime);
        s.write(d.checkPointRace);
        s.write(d.checkPointDrift);
        s.write(d.cup);
        return;
    }
    // Read the whole tick first; a short or mistyped tick changes nothing.
    std::string nick = s.readString();
    // The reads must follow the order and types of the writes above. Declarators in one
    // declaration are evaluated left to right, so sharing a line keeps that order.
    const float total = s.readFloat(), topSpeed = s.readFloat();
    const int cones = s.readInt();
    const float distance = s.readFloat(), jump = s.readFloat();
    const int race = s.readInt(), drift = s.readInt(), cup = s.readInt();
    if (s.failed()) return;
    // The limit counts bytes, not characters.
    if (nick.size() > maxNickName) nick.resize(maxNickName);
    nickName = std::move(nick);
    take(total, n_totalDriftPoints);
    // The nickname and total are taken even when the car has no component for the challenge
    // values.
    if (!w) return;
    auto& d = w->degiskenveriler;
    take(topSpeed, d.topSpeed);
    take(cones, d.conePoint);
    take(distance, d.topDistance);
    take(jump, d.jumpTime);
    take(race, d.checkPointRace);
    take(drift, d.checkPointDrift);
    take(cup, d.cup);
}
