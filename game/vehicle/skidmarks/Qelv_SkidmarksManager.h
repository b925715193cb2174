#pragma once
// The scene's skidmarks: one Qelv_Skidmarks mesh object per ground material (in the order of
// the ground materials' friction entries). A wheel reports a section every physics step while
// it slips and passes back the index it got, so that its sections join into one strip.
#include "engine/math/Vec3.h"
#include "game/vehicle/base/Qelv_Singleton.h"

#include <vector>

class Qelv_Skidmarks;

class Qelv_SkidmarksManager : public Qelv_Singleton<Qelv_SkidmarksManager> {
public:
    std::vector<vl::Ref<Qelv_Skidmarks>> skidmarks;
    std::vector<int> skidmarksIndexes;
    // The ground of the previous report for callers that keep none of their own.
    int _lastGroundIndex = 0;

    // A report on a ground other than the caller's last one starts a new strip: the result is
    // -1 and nothing is added. A wheel passes its own last ground index (each wheel keeps one,
    // so that wheels on different grounds do not reset each other); without one the manager's
    // shared `_lastGroundIndex` is used.
    int AddSkidMark(vl::Vec3 position, vl::Vec3 normal, float intensity, float width, int lastIndex,
                    int groundIndex, int* lastGroundIndex = nullptr);
    void CleanSkidmarks();
    void CleanSkidmarks(int index);

protected:
    void onCreated() override;
};
