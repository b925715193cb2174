#pragma once
// The scene's skidmark builder: the wheels hand it a segment per step of sliding contact; it
// counts the segments and returns the index the next segment of that mark continues from.
#include "engine/math/Vec3.h"
#include "game/vehicle/base/Qelv_Singleton.h"

class Qelv_SkidmarksManager : public Qelv_Singleton<Qelv_SkidmarksManager> {
public:
    int segmentsAdded = 0;
    int AddSkidMark(vl::Vec3 /*pos*/, vl::Vec3 /*normal*/, float /*intensity*/, float /*width*/,
                    int lastIndex, int /*groundIndex*/) {
        ++segmentsAdded;
        return lastIndex + 1;
    }
};
