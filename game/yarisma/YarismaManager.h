#pragma once
// The challenge controller as the race reads it: the challenge state of the local player and
// of the room (which the bots follow), the cone sound, and the hooks the race controller calls
// after the local car is spawned. The cycle that proposes, runs and rewards challenges is not
// here: the hooks record that they were called.
#include "engine/audio/Sound.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class YarismaManager : public vl::Component {
public:
    enum class YarismaDurumu {
        TopSpeed = 0,
        TopDriftPoint = 1,
        TopJumpTime = 2,
        TopDistance = 3,
        ConeMonster = 4,
        CheckPointRace = 5,
        CheckPointDrift = 6,
        Yok = 7,
    };
    YarismaDurumu yarismaDurumu = YarismaDurumu::Yok;      // the local player's challenge
    YarismaDurumu yarismaDurumuGENEL = YarismaDurumu::Yok; // the room's running challenge
    vl::Ref<vl::Sound> yikimPuaniSesi;                     // a cone knocked over in Cone Monster
    vl::Ref<vl::Sound> yarismaTeklifSesi;                  // a challenge is proposed

    int scriptleriCekCalls = 0, fallbackArmed = 0, proposals = 0;
    // Takes the references to the local car.
    void ScriptleriCek() { ++scriptleriCekCalls; }
    // Arms this client's fallback proposal.
    void GeldigimdenBeriYarismaBaslamadi() { ++fallbackArmed; }
    // The first challenge proposal (master client).
    void YarismaTuruBelirle() { ++proposals; }
};
