/*
 * Changes the car's wheels by putting one shared mesh into the mesh slots of each wheel model.
 * wheelIndex names an entry of the Qelv_ChangableWheels table, with −1 for no chosen wheel.
 * Initialize applies the loadout's index, and both update methods go through Apply, whose result
 * decides whether UpdateWheel saves. A hidden copy of the first wheel's model is kept under the
 * manager.
 */
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_WheelManager.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"
#include "game/vehicle/upgrades/Qelv_ChangableWheels.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

// Makes the copy on first call and returns the stored one afterwards. The source is the model of
// the first wheel collider found below the car controller; without a controller, collider or model
// the result is null and the next call tries again.
vl::Entity* Qelv_VehicleUpgrade_WheelManager::DefaultWheelObj() {
    if (auto* e = defaultWheelObj.get()) return e;
    auto* root = CarController();
    auto* first = root ? root->entity().findInChildren<Qelv_WheelCollider>(true) : nullptr;
    auto* model = first ? first->wheelModel.get() : nullptr;
    if (!model) return nullptr;
    auto& copy = world().copy(*model, &entity(), false);
    copy.transform().setLocalPose({}, vl::Quat::identity());
    copy.setActive(false);
    defaultWheelObj = copy.ref();
    return &copy;
}

void Qelv_VehicleUpgrade_WheelManager::Initialize() {
    // The copy has to be made before ChangeWheels below, or it would carry the swapped mesh
    // instead of the one the car came with.
    if (auto* d = DefaultWheelObj()) d->setActive(false);
    auto* loadout = Loadout();
    if (!loadout) return;
    wheelIndex = loadout->wheel;
    if (wheelIndex == -1) return;
    auto* table = Qelv_ChangableWheels::Instance();
    // A missing table counts as size 0, which leaves no usable index, so table is not null once
    // this check is passed.
    if (!IndexUsable(wheelIndex, table ? table->wheels.size() : 0, "Wheel")) {
        wheelIndex = -1;
        return;
    }
    if (auto mesh = table->WheelMesh(wheelIndex)) ChangeWheels(mesh);
}

void Qelv_VehicleUpgrade_WheelManager::ChangeWheels(const std::shared_ptr<vl::Mesh>& wheel, bool) {
    auto* root = CarController();
    // A null mesh leaves the wheels as they are instead of emptying their slots.
    if (!root || !wheel) return;
    for (auto* w : root->AllWheelColliders()) {
        auto* model = w ? w->wheelModel.get() : nullptr;
        // A wheel without a model is passed over and the remaining wheels still change.
        if (!model) continue;
        for (auto* slot : model->findAllInChildren<vl::MeshSlot>(false))
            slot->setSharedMesh(wheel);
    }
}

// Returns true only when a mesh was handed to the wheels. −1 is stored without an error and leaves
// the current meshes in place; an index without a mesh is logged and turned into −1, so wheelIndex
// does not keep a number the table cannot serve.
bool Qelv_VehicleUpgrade_WheelManager::Apply(int index) {
    wheelIndex = index;
    if (index == -1) return false;
    auto* table = Qelv_ChangableWheels::Instance();
    auto mesh = table ? table->WheelMesh(index) : nullptr;
    if (!mesh) {
        world().log().error("Qelv_ChangableWheels doesn't have that wheelIndex numbered " +
                            std::to_string(index));
        wheelIndex = -1;
        return false;
    }
    ChangeWheels(mesh);
    return true;
}

void Qelv_VehicleUpgrade_WheelManager::UpdateWheel(int index) {
    // A failed index or −1 ends here without a refresh or save.
    if (Apply(index)) RefreshAndSave();
}

void Qelv_VehicleUpgrade_WheelManager::UpdateWheelWithoutSave(int index) {
    Apply(index);
}

void Qelv_VehicleUpgrade_WheelManager::Restore() {
    world().log().message("wheel restore kapatildi");
}
