#pragma once
// A cone: remembers its start pose at its first frame and holds the one hit flag. A car that
// knocks it over marks it hit; 8 s later, or whenever the cone is disabled (every challenge
// clean-up hides the cones), it is put back and the flag cleared.
#include "engine/core/Component.h"

class ConeManager : public vl::Component {
public:
    static constexpr float resetDelay = 8; // s from a hit to the cone standing again
    vl::Vec3 FirstPos;
    vl::Quat FirstRot;
    bool Hit = false;

    // A car knocked the cone over.
    void biriBanaCarpti();
    void PutBack();

protected:
    void onFirstFrame() override;
    void onDisabled() override;
};
