#pragma once
// The wheel set: fits every wheel model of the car with a mesh of the changeable-wheels table.
// Colliders, radii and materials stay as they are.
#include "engine/core/Ref.h"
#include "game/vehicle/upgrades/Qelv_UpgradeComponent.h"

#include <memory>

namespace vl {
class Mesh;
}

class Qelv_VehicleUpgrade_WheelManager : public Qelv_UpgradeComponent {
public:
    int wheelIndex = -1;
    vl::Ref<vl::Entity> defaultWheelObj;

    // A hidden copy of the first wheel's model below the manager, made on first use.
    vl::Entity* DefaultWheelObj();
    void Initialize() override;
    void ChangeWheels(const std::shared_ptr<vl::Mesh>& wheel, bool unused = false);
    void UpdateWheel(int index);
    void UpdateWheelWithoutSave(int index);
    // Logs "wheel restore kapatildi": a car returned to stock keeps its wheel meshes.
    void Restore() override;

private:
    bool Apply(int index);
};
