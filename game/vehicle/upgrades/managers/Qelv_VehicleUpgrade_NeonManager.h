#pragma once
// The neon under the car: one projector showing one of the car's neon materials, or the
// "no neon" material while hidden.
#include "engine/core/Ref.h"
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

#include <memory>
#include <vector>

namespace vl {
class Material;
}
class Qelv_VehicleUpgrade_Neon;

class Qelv_VehicleUpgrade_NeonManager : public Qelv_UpgradeComponent {
public:
    vl::Ref<Qelv_VehicleUpgrade_Neon> _neon;
    int index = -1;
    std::vector<std::shared_ptr<vl::Material>> neons;
    std::shared_ptr<vl::Material> neon_Null;

    // The projector: cached, else the first below the manager, else a new child "Neon".
    Qelv_VehicleUpgrade_Neon* Neon();
    void Initialize() override;
    void Upgrade(std::shared_ptr<vl::Material> m);
    void UpgradeWithoutSave(std::shared_ptr<vl::Material> m);
    void DisableAll();
    void EnableAll();
    void Restore() override;
    // The last index whose material is m itself; −1 when none.
    int FindMaterialIndex(const std::shared_ptr<vl::Material>& m) const;
    // neons[i] when i names an entry (logged and null otherwise, and for −1).
    std::shared_ptr<vl::Material> NeonAt(int i);
};
