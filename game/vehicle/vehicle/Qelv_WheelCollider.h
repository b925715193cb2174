#pragma once
// One wheel: applies the step's motor and brake torques (after the aids' cuts) to the physics
// wheel on the same object, finds the ground material under it and sets the friction curves
// from the ground-materials asset, adjusts them for drifting, reports skidmarks, plays its skid
// sound and moves its visible model.
#include "engine/physics/Wheel.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <string>

class Qelv_Axle;
class Qelv_SceneManager;
namespace vl {
class Sound;
class Terrain;
} // namespace vl

class Qelv_WheelCollider : public Qelv_Component {
public:
    // The physics wheel on the same object.
    vl::Wheel* WheelCollider();

    vl::Ref<Qelv_Axle> connectedAxle;
    vl::WheelHit wheelHit; // this step's ground contact; all zero while airborne
    bool alignWheels = true;
    bool isGrounded = false;
    bool isSkidding = false;
    int groundIndex = 0;
    float motorTorque = 0, brakeTorque = 0, steerInput = 0, handbrakeInput = 0;
    vl::Ref<vl::Entity> wheelModel;
    float width = 0.25f;
    float wheelRotation = 0;
    float camber = 0, caster = 0, offset = 0;
    float totalSlip = 0, wheelSlipAmountSideways = 0, wheelSlipAmountForward = 0;
    float bumpForce = 0, oldForce = 0;
    bool drawSkid = true;
    int lastSkidmark = -1;
    int lastSkidGroundIndex = 0; // ground of this wheel's previous skidmark report
    vl::FrictionCurve forwardFrictionCurve, sidewaysFrictionCurve;
    vl::FrictionCurve forwardFrictionCurve_Def, sidewaysFrictionCurve_Def;
    vl::Ref<vl::Sound> skidAudioSource;
    std::string skidClip;
    float skidVolume = 0;
    float cutTractionESP = 0, cutTractionTCS = 0, cutBrakeABS = 0;
    bool deflated = false;
    float deflatedRadiusMultiplier = 0.8f;
    float deflatedStiffnessMultiplier = 0.5f;
    float defRadius = -1;
    bool driftMode = false;
    float minForwardStiffnessForDrift = 0.75f, maxForwardStiffnessForDrift = 1.25f;
    float minSidewaysStiffnessForDrift = 0.45f, maxSidewaysStiffnessForDrift = 1.0f;
    float sqrVel = 0;

    void AddMotorTorque(float torque);
    void AddBrakeTorque(float torque);
    void AddHandbrakeTorque(float torque);
    void ApplySteering(float steerAngle);
    void CutTractionESP(float value);
    void CutTractionTCS(float value);
    void CutBrakeABS(float value);
    void SetFrictionCurvesForward(float extremumSlip, float extremumValue, float asymptoteSlip,
                                  float asymptoteValue);
    void SetFrictionCurvesSideways(float extremumSlip, float extremumValue, float asymptoteSlip,
                                   float asymptoteValue);
    void Deflate();
    void Inflate();
    void AlignWheel();
    void Reload() override;
    static vl::Vec3 ConvertToSplatMapCoordinate(vl::Vec3 position, const vl::Terrain& terrain);
    static vl::Vec3 ConvertToSplatMapCoordinate(vl::Vec3 position, vl::Vec3 terrainPosition,
                                                vl::Vec3 terrainSize, int alphamapWidth, int alphamapHeight);

    bool GroundedAndEnabled();
    // Position in the vehicle root's frame (front/rear and left/right tests use it).
    vl::Vec3 LocalPositionInRoot();

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Wheel; }
    void VehicleFrame() override;
    void VehiclePhysicsStep() override;

protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onEnabled() override;

private:
    bool PhysicsEnabled();
    void ApplyFixedWheelSetup();
    void DetectGround(vl::Wheel& w, const Qelv_GroundMaterials* materials);
    void Frictions(vl::Wheel& w, float dt, const Qelv_GroundMaterials* materials);
    void Drift(float dt);
    void Skidmarks(float dt, float slipThreshold);
    void SkidSound(float slipThreshold, const std::string& sound, float volume);

    vl::Ref<vl::Wheel> _wheelCollider;
    vl::Ref<Qelv_SceneManager> sceneManager_;
    bool groundErrorReported_ = false;
};
