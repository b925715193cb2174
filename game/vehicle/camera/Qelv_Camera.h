#pragma once
// The vehicle camera rig: the rig object with this component, a child "Pivot" and the engine
// camera below it. It follows the scene's player vehicle in six modes: the chase camera
// (TPS, two variants) with orbit, rotation smoothing, speed-dependent field of view, tilt,
// shake, acceleration lean and a pull-in in front of walls; the hood camera (FPS) and the wheel
// camera (WHEEL), for which the rig hangs under the vehicle's mounts; the roadside camera
// (FIXED) and the cinematic rig (CINEMATIC), scene singletons it hangs under; and the top-down
// camera (TOP). Frame: look input, field of view easing and acceleration lean; physics step:
// the occlusion test and the acceleration; late frame: the mode's pose.
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/ui/Pointer.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"
#include "game/vehicle/base/Qelv_Subscriptions.h"
#include "game/vehicle/inputs/Qelv_Inputs.h"

#include <memory>

class Qelv_CarController;
class Qelv_HoodCamera;
class Qelv_WheelCamera;
class Qelv_FixedCamera;
class Qelv_CinematicCamera;
namespace vl {
class Camera;
}

class Qelv_Camera : public Qelv_GenericComponent {
public:
    enum class CameraMode { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5 };
    enum class TPSMode { TPS1 = 0, TPS2 = 1 };

    // The followed vehicle and its camera mounts, found once among its descendants.
    struct CameraTarget {
        vl::Ref<Qelv_CarController> playerVehicle;
        vl::Ref<Qelv_HoodCamera> _hoodCamera;
        vl::Ref<Qelv_WheelCamera> _wheelCamera;
        Qelv_HoodCamera* HoodCamera();
        Qelv_WheelCamera* WheelCamera();
    };

    CameraTarget cameraTarget;
    bool isRendering = true;
    vl::Ref<vl::Camera> actualCamera;
    vl::Ref<vl::Entity> pivot;
    std::shared_ptr<Qelv_Inputs> inputs;
    CameraMode cameraMode = CameraMode::TPS, lastCameraMode = CameraMode::TPS;
    TPSMode tPSMode = TPSMode::TPS2;
    bool TPSLockX = true, TPSLockY = true, TPSLockZ = false;
    bool TPSFreeFall = true;
    bool TPSDynamic = false;
    bool useTopCameraMode = false;
    bool useHoodCameraMode = true;
    bool useOrbitInTPSCameraMode = true, useOrbitInHoodCameraMode = true;
    bool useOrbitOnlyHolding = true;
    bool orbitHolding = false;
    bool useWheelCameraMode = true, useFixedCameraMode = true, useCinematicCameraMode = true;
    bool useOrthoForTopCamera = false;
    bool useOcclusion = true;
    vl::LayerMask occlusionLayerMask = vl::allLayers;
    bool occluded = false; // the last physics step's test found a wall
    bool useAutoChangeCamera = false;
    float autoChangeCameraTimer = 0;
    vl::Vec3 topCameraAngle{45, 45, 0};
    float topCameraDistance = 100;
    float maximumZDistanceOffset = 10;
    float topCameraDistanceOffset = 0;
    vl::Vec3 targetPosition;
    int direction = 1;
    float TPSDistance = 6.5f, TPSHeight = 1.5f;
    float TPSRotationDamping = 0.5f;
    float TPSTiltMaximum = 15, TPSTiltMultiplier = 1;
    float TPSYaw = 0, TPSPitch = 7.5f;
    bool TPSAutoFocus = true;
    bool TPSAutoReverse = true;
    vl::Vec3 TPSOffset{0, 0, 0.2f};
    vl::Vec3 TPSStartRotation;
    vl::Quat TPSLastRotation = vl::Quat::identity();
    float TPSTiltAngle = 0;
    float targetFieldOfView = 60;
    float TPSMinimumFOV = 40, TPSMaximumFOV = 60;
    float hoodCameraFOV = 60, wheelCameraFOV = 60;
    float minimumOrtSize = 10, maximumOrtSize = 20;
    int cameraSwitchCount = 0;
    float xVelocity = 0, yVelocity = 0, zVelocity = 0;
    vl::Vec3 accelerationVelocity, acceleration, lastVelocity, acceleration_Smoothed;
    vl::Vec3 collisionDirection;
    vl::Vec3 collisionPos;
    vl::Quat collisionRot = vl::Quat::identity();
    float zoomScrollMultiplier = 5, zoomScroll = 0, minimumScroll = 0, maximumScroll = 5;
    float orbitX = 0, orbitY = 0;
    float orbitX_Smoothed = 0, orbitY_Smoothed = 0;
    float minOrbitY = -15, maxOrbitY = 70;
    float orbitXSpeed = 100, orbitYSpeed = 100;
    float orbitSmooth = 40;
    bool orbitWhileHolding = false;
    bool orbitReset = true;
    float orbitResetTimer = 0;
    float oldOrbitX = 0, oldOrbitY = 0;
    bool lookBackNow = false;
    vl::Ref<vl::Entity> TPSAccelerationPoint;
    float shakeTimer = 0;
    vl::Vec3 shakeOffset;
    float shakeIntensity = 0;

    void SetTarget(Qelv_CarController* vehicle);
    void RemoveTarget();
    void ChangeCamera();
    void ChangeCamera(CameraMode mode) { cameraMode = mode; }
    void cinematicCam() { cameraMode = CameraMode::CINEMATIC; }
    void normalCam() { cameraMode = CameraMode::TPS; }
    void ToggleCamera(bool state) { isRendering = state; }
    void ResetCamera();
    bool IsCameraActive() const;
    void OnDrag(const vl::ui::PointerEvent& data);

    // Fit routines: distance and height move toward 2.9 and 0.65 times the largest extent over
    // 2 s (one transform or the vehicle; 4 m/s) or 3 s (the sum of two or three; 6 m/s). A new
    // fit replaces a running one.
    void AutoFocus();
    void AutoFocus(vl::Transform& t);
    void AutoFocus(vl::Transform& t1, vl::Transform& t2);
    void AutoFocus(vl::Transform& t1, vl::Transform& t2, vl::Transform& t3);

    // The scene's roadside and cinematic cameras, found or created.
    Qelv_FixedCamera* FixedCamera();
    Qelv_CinematicCamera* CinematicCamera();

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onLateFrame() override;

private:
    // The followed vehicle while it is alive and active; else null.
    Qelv_CarController* Vehicle() const;
    void Orbit(Qelv_CarController& v);
    void TPS1(Qelv_CarController& v);
    void TPS2(Qelv_CarController& v);
    void FPS(Qelv_CarController& v);
    void FIXED();
    void CINEMATIC();
    void TOP(Qelv_CarController& v);
    void PivotRelax();
    void OccludeRay(vl::Vec3 from);
    vl::Vec3 LineStart(const Qelv_CarController& v) const;
    // The first solid collider between two points that is not part of the vehicle.
    bool Blocked(const Qelv_CarController& v, vl::Vec3 from, vl::Vec3 to, vl::Vec3* point,
                 vl::Vec3* normal) const;
    void AttachTo(vl::Entity* mount);
    void StartFit(float extent, float seconds, float rate);
    vl::Routine Fit(float extent, float seconds, float rate);
    bool FreeFalling(Qelv_CarController& v) const;

    Qelv_Subscriptions subscriptions_;
    std::uint64_t fitRoutine_ = 0;
};
