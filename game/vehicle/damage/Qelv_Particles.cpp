/*
 * Spawns the car's particle emitters in the first frame and from then on only moves them and
 * switches them on or off. Contact and scratch emitters form small pools under the car, driven by
 * the collision callbacks. Wheel emitters hang under their wheels, and VehicleFrame sets their
 * emission from the wheel's current state. Copies start with emission off, so a spawned effect
 * stays dark until one of these paths turns it on.
 */
#include "game/vehicle/damage/Qelv_Particles.h"

#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Wheel.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <cmath>

bool Qelv_Particles::RegisterSlot(Qelv_CarController& root) {
    root.SetParticles(this);
    return true;
}

void Qelv_Particles::Reset() {
    if (auto* s = QelvSettings()) {
        contactSparklePrefab = s->contactParticles;
        scratchSparklePrefab = s->scratchParticles;
        wheelSparklePrefab = s->wheelSparkleParticles;
    }
}

// Gives null for an empty name, a failed instantiation or a copy without a particle component, so
// callers test the result before using it.
vl::Particles* Qelv_Particles::Spawn(const std::string& effect, vl::Entity& parent) {
    if (effect.empty()) return nullptr;
    auto* e = world().instantiate(effect, parent.transform().position(), vl::Quat::identity(), &parent);
    if (!e) return nullptr;
    auto* p = e->get<vl::Particles>();
    if (p) p->emissionEnabled = false;
    return p;
}

void Qelv_Particles::onFirstFrame() {
    auto* root = CarController();
    if (!root) return;
    // The pool is filled only if the list is still empty, so emitters assigned beforehand are kept
    // and not doubled. The scratch pool below uses the same size limit.
    if (!contactSparklePrefab.empty() && contactSparkeList.empty())
        for (int i = 0; i < maximumContactSparkle; ++i)
            if (auto* p = Spawn(contactSparklePrefab, entity())) contactSparkeList.push_back(vl::refTo(p));
    if (!scratchSparklePrefab.empty() && scratchSparkeList.empty())
        for (int i = 0; i < maximumContactSparkle; ++i)
            if (auto* p = Spawn(scratchSparklePrefab, entity())) scratchSparkeList.push_back(vl::refTo(p));
    wheels_ = root->AllWheelColliders();
    if (!wheelSparklePrefab.empty() && wheelSparkleList.empty())
        for (auto* w : wheels_)
            if (auto* p = Spawn(wheelSparklePrefab, w->entity())) wheelSparkleList.push_back(vl::refTo(p));
    wheelParticles.clear();
    auto* grounds = QelvGroundMaterials();
    for (auto* w : wheels_) {
        if (!w->drawSkid) continue;
        WheelParticles record{vl::refTo(w), {}};
        if (grounds)
            for (const auto& entry : grounds->frictions) {
                // A material without a particle template shows nothing (an empty slot keeps the
                // indices in ground-material order).
                auto* p = Spawn(entry.groundParticles, w->entity());
                if (p) p->transform().setLocalPose(vl::Vec3::zero(), vl::Quat::identity());
                record.allWheelParticles.push_back(vl::refTo(p));
            }
        wheelParticles.push_back(std::move(record));
    }
}

void Qelv_Particles::VehicleFrame() {
    // Both bounds are needed: without a wheel template the sparkle list stays empty while the
    // wheels are still there.
    for (std::size_t i = 0; i < wheelSparkleList.size() && i < wheels_.size(); ++i) {
        auto* p = wheelSparkleList[i].get();
        auto* w = wheels_[i];
        if (!p || !w) continue;
        auto* physics = w->WheelCollider();
        // A flat wheel sparks from 250 rpm in either direction: -300 counts, 200 does not.
        p->emissionEnabled = physics && physics->enabled() && w->deflated && std::fabs(physics->rpm()) >= 250;
    }
    for (auto& record : wheelParticles) {
        auto* w = record.wheelCollider.get();
        auto* physics = w ? w->WheelCollider() : nullptr;
        const bool skidding = physics && physics->enabled() && w->isSkidding;
        // The position in the list is the ground index, so at most one emitter per wheel is on,
        // and a wheel that stops skidding turns all of its emitters off. With no wheel, `skidding`
        // is false and `w` is not read.
        for (std::size_t g = 0; g < record.allWheelParticles.size(); ++g)
            if (auto* p = record.allWheelParticles[g].get())
                p->emissionEnabled = skidding && static_cast<int>(g) == w->groundIndex;
    }
}

void Qelv_Particles::OnCollision(const vl::Contact& collision) {
    if (!isActiveAndEnabled() || collision.points.empty() || collision.relativeVelocity.length() < 5) return;
    for (auto& r : contactSparkeList) {
        auto* p = r.get();
        // The first idle emitter takes the hit. If all are still playing, this hit shows no sparks
        // rather than cutting an earlier burst short.
        if (!p || p->isPlaying()) continue;
        p->transform().setPosition(collision.points.front().point);
        // The rate follows the strength of the hit: an impulse of 1000 gives 2, one of 250 gives
        // 0.5.
        p->rateMultiplier = collision.impulse.length() / 500;
        p->emissionEnabled = true;
        p->play();
        return;
    }
}

void Qelv_Particles::OnCollisionStay(const vl::Contact& collision) {
    if (!isActiveAndEnabled()) return;
    const float speed = collision.relativeVelocity.length();
    // Touching without sliding is no scrape: below a relative speed of 2 the whole scratch pool
    // stops emitting.
    if (collision.points.empty() || speed < 2) {
        for (auto& r : scratchSparkeList)
            if (auto* p = r.get()) p->emissionEnabled = false;
        return;
    }
    if (collision.entity && !(collisionFilter & vl::Layers::bit(collision.entity->layer()))) return;
    // Contact point j uses emitter j, so with five emitters a contact of eight points shows sparks
    // at the first five.
    for (std::size_t j = 0; j < collision.points.size() && j < scratchSparkeList.size(); ++j) {
        auto* p = scratchSparkeList[j].get();
        if (!p) continue;
        p->transform().setPosition(collision.points[j].point);
        // The position follows the scrape on every call, but the rate is taken from the speed only
        // when the emitter starts.
        if (!p->isPlaying()) {
            p->emissionEnabled = true;
            p->rateMultiplier = speed;
            p->play();
        }
    }
}

void Qelv_Particles::OnCollisionExit(const vl::Contact&) {
    if (!isActiveAndEnabled()) return;
    for (auto& r : scratchSparkeList)
        if (auto* p = r.get()) p->stop();
}
