/*
 * Puts a knocked-over cone back by one shared restore, reached from a named timer or from
 * disabling.
 */
#include "game/yarisma/ConeManager.h"

#include "engine/core/Entity.h"
#include "engine/physics/RigidBody.h"

void ConeManager::onFirstFrame() {
    FirstPos = transform().position();
    FirstRot = transform().rotation();
}

void ConeManager::biriBanaCarpti() {
    Hit = true;
    // A second hit within the delay restarts the full 8 s instead of queuing another reset.
    cancelInvoke("PutBack");
    invoke("PutBack", resetDelay, [this] { PutBack(); });
}

void ConeManager::PutBack() {
    if (!started()) return;
    cancelInvoke("PutBack");
    transform().setPositionAndRotation(FirstPos, FirstRot);
    if (auto* body = get<vl::RigidBody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    Hit = false;
}

void ConeManager::onDisabled() {
    PutBack();
}
