#pragma once
// The body paint: recolours the car through its painters and, for a painted colour, the
// spoilers; keeps one factory colour per painter for Restore().
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

#include <vector>

class Qelv_VehicleUpgrade_Paint;

class Qelv_VehicleUpgrade_PaintManager : public Qelv_UpgradeComponent {
public:
    std::vector<vl::Ref<Qelv_VehicleUpgrade_Paint>> paints;
    vl::Color color{1, 1, 1, 1};
    // One factory colour per painter, index for index (white for a painter without material).
    std::vector<vl::Color> defaultColors;

    void Initialize() override;
    void Paint(vl::Color c);
    void PaintWithoutSave(vl::Color c);
    void Restore() override;
    void GetAllPainters();

protected:
    // Collects the painters below it; with none, makes a child "Paint_1" with one.
    void onCreated() override;

private:
    bool HasPainters() const;
};
