#pragma once
// The scene's skidmark builder. Stand-in until the skidmarks piece lands: it counts the
// segments it is asked for and hands back the index to continue from.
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
    int cleaned = 0; // how many clean requests came (all, or one ground material)
    void CleanSkidmarks() { ++cleaned; }
    void CleanSkidmarks(int /*groundIndex*/) { ++cleaned; }
};
