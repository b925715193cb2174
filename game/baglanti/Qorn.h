#pragma once
// The persistent holder: one per world, on the object of the sign-in scene that survives every
// later scene load. It carries the player record `PI` and the gateway to the cloud `OF`; every
// part of the game reaches them as Qorn::Wyl()->PI and Qorn::Wyl()->OF. A second holder made by
// a later load destroys its own object (and the record and gateway on it).
#include "engine/core/PersistentSingleton.h"

class PlayerInfos;
class Qorn_Backend;

class Qorn : public vl::PersistentSingleton<Qorn> {
public:
    PlayerInfos* PI = nullptr;
    Qorn_Backend* OF = nullptr;

    // The live holder of the current world (found or created, with its record and gateway);
    // null when no world is current on this thread.
    static Qorn* Wyl();
    static Qorn& Wyl(vl::World& world);

protected:
    // Takes the record and the gateway on its object, adding the ones that are missing.
    void onInstanceCreated() override;
};
