#pragma once
// Deforms the car on hits: dents its meshes around the contact point, pushes wheels out of
// place (tearing one off past half the damage limit), weakens detachable parts and breaks
// lamps. The hit only edits arrays; the meshes and wheels follow in the next frame's apply
// step. A repair request restores everything. Nothing of this travels over the network.
#include "engine/core/Layers.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/render/Renderer.h"
#include "engine/store/JsonMath.h"
#include "engine/store/JsonRecord.h"
#include "engine/time/Cancellation.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
struct Contact;
}
class Qelv_Light;
class Qelv_DetachablePart;
class Qelv_WheelCollider;

class Qelv_Damage : public Qelv_Component {
public:
    struct OriginalMeshVerts {
        std::vector<vl::Vec3> meshVerts;
    };
    struct OriginalWheelPos {
        vl::Vec3 wheelPosition;
        vl::Quat wheelRotation = vl::Quat::identity();
    };
    struct DamageData {
        std::vector<OriginalMeshVerts> originalMeshData, damagedMeshData;
        std::vector<OriginalWheelPos> originalWheelData, damagedWheelData;
        std::vector<bool> lightData;
    };

    std::unique_ptr<vl::CancellationSource> cancellationTokenSource =
        std::make_unique<vl::CancellationSource>();
    std::string saveName;
    std::vector<vl::Ref<vl::MeshSlot>> meshFilters;
    std::vector<vl::Ref<Qelv_Light>> lights;
    std::vector<vl::Ref<Qelv_DetachablePart>> parts;
    std::vector<vl::Ref<Qelv_WheelCollider>> wheels;
    bool automaticInstallation = true;
    vl::LayerMask damageFilter = vl::allLayers;
    float maximumDamage = 0.5f;
    bool processInactiveGameobjects = false;
    bool meshDeformation = true;
    float deformationRadius = 0.75f, deformationMultiplier = 1, minimumCollisionImpulse = 0.5f,
          minimumVertDistanceForDamagedMesh = 0.002f;
    std::vector<OriginalMeshVerts> originalMeshData, damagedMeshData;
    std::vector<OriginalWheelPos> originalWheelData, damagedWheelData;
    DamageData damageData;
    bool repairNow = false, repaired = true, deformingNow = false, deformed = false;
    bool recalculateNormals = false, recalculateBounds = false;
    bool wheelDamage = true;
    float wheelDamageRadius = 0.75f, wheelDamageMultiplier = 1;
    bool wheelDetachment = true;
    bool lightDamage = true;
    float lightDamageRadius = 0.75f, lightDamageMultiplier = 1;
    bool partDamage = true;
    float partDamageRadius = 0.75f, partDamageMultiplier = 1;
    vl::Vec3 contactPoint;

    void OnCollision(const vl::Contact& collision);
    void Reload() override;
    void Save();
    void Load();
    void Delete();

    // The vertices a repair leaves (the original ones) and whether any stays damaged: pure, so
    // that a worker can run it on copies.
    static bool RepairVertices(const std::vector<vl::Vec3>& original, std::vector<vl::Vec3>& out,
                               float minimumDistance);

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Other; }
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onFirstFrame() override;
    void onDestroyed() override;

private:
    void CollectParts();
    void CaptureOriginals();
    void MeshDamage(float s, vl::Vec3 dir);
    void WheelDamage(float s, vl::Vec3 dir);
    void PartDamage(float s);
    void LightDamage(float s);
    void DetachWheel(Qelv_WheelCollider& wheel);
    void ApplyStep();
    void RepairStep();
    void SetMeshVertices(std::size_t i, std::vector<vl::Vec3> vertices);
    bool MultithreadingSupported();
    std::string RootName();
    // Bumped by every hit, repair and load: a background result made for an older state is
    // dropped.
    unsigned generation_ = 0;
};

VL_JSON_RECORD(Qelv_Damage::OriginalMeshVerts, meshVerts)
VL_JSON_RECORD(Qelv_Damage::OriginalWheelPos, wheelPosition, wheelRotation)
VL_JSON_RECORD(Qelv_Damage::DamageData, originalMeshData, damagedMeshData, originalWheelData,
               damagedWheelData, lightData)
