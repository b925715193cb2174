/*
 * Drives a camera rig that follows a vehicle in six modes. Each frame gathers orbit input and
 * eases the field of view, each physics step tests whether the view is blocked and measures the
 * car's acceleration, and the late frame places the rig for the current mode. Switching only
 * changes the mode; the late frame notices the difference from the last mode and calls
 * ResetCamera, which moves the rig to its new parent and clears leftovers. The rig carries the
 * pose, its pivot child carries local offsets, and the camera sits below the pivot.
 */
#include "game/vehicle/camera/Qelv_Camera.h"

#include "engine/math/Noise.h"
#include "engine/math/Scalar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/vehicle/base/Qelv_GetBounds.h"
#include "game/vehicle/camera/Qelv_CinematicCamera.h"
#include "game/vehicle/camera/Qelv_FixedCamera.h"
#include "game/vehicle/camera/Qelv_HoodCamera.h"
#include "game/vehicle/camera/Qelv_WheelCamera.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

using vl::Quat;
using vl::Vec3;
using vl::math::clamp;
using vl::math::clamp01;
using vl::math::lerp;
using vl::math::smoothDampAngle;

namespace {
// The mount cached in `slot`, else the first one found below the vehicle (then cached).
template <class Mount> Mount* cachedMount(Qelv_CarController* vehicle, vl::Ref<Mount>& slot) {
    if (!vehicle) return nullptr;
    if (auto* c = slot.get()) return c;
    auto* found = vehicle->entity().findInChildren<Mount>(true);
    // A miss leaves the slot empty, so a vehicle without this mount is searched again on the next
    // call.
    slot = vl::refTo(found);
    return found;
}
} // namespace

Qelv_HoodCamera* Qelv_Camera::CameraTarget::HoodCamera() {
    return cachedMount(playerVehicle.get(), _hoodCamera);
}

Qelv_WheelCamera* Qelv_Camera::CameraTarget::WheelCamera() {
    return cachedMount(playerVehicle.get(), _wheelCamera);
}

Qelv_FixedCamera* Qelv_Camera::FixedCamera() {
    return Qelv_FixedCamera::Instance();
}

Qelv_CinematicCamera* Qelv_Camera::CinematicCamera() {
    return Qelv_CinematicCamera::Instance();
}

void Qelv_Camera::onCreated() {
    actualCamera = vl::refTo(findInChildren<vl::Camera>(true));
    // A pivot that is already assigned is taken as it is, and the camera's parent is left alone.
    // Otherwise a child named Pivot is used, or one is created at the rig's origin.
    if (pivot.get()) return;
    vl::Entity* p = entity().childNamed("Pivot");
    if (!p) {
        p = &world().createEntity("Pivot", &entity());
        p->transform().setLocalPose({}, Quat::identity());
    }
    pivot = p->ref();
    // The camera may sit on the pivot object itself, which cannot become its own parent.
    if (auto* camera = actualCamera.get(); camera && &camera->entity() != p)
        camera->entity().setParent(p, true);
}

void Qelv_Camera::onEnabled() {
    Qelv_Events::Event_OnQelvCameraSpawned(this);
    // Dropping old subscriptions first keeps one key press from switching the mode twice. Without
    // a hub the camera still runs but gets no switch, look back or orbit hold events.
    subscriptions_.Clear();
    if (auto* hub = Qelv_InputManager::Hub()) {
        subscriptions_.Add(*this, hub->OnChangedCamera, [this] { ChangeCamera(); });
        subscriptions_.Add(*this, hub->OnLookBackCamera, [this](bool held) { lookBackNow = held; });
        subscriptions_.Add(*this, hub->OnHoldOrbitCamera, [this](bool held) { orbitHolding = held; });
    }
}

void Qelv_Camera::onDisabled() {
    subscriptions_.Clear();
}

bool Qelv_Camera::IsCameraActive() const {
    auto* camera = actualCamera.get();
    return camera && camera->entity().activeInHierarchy() && camera->isActiveAndEnabled();
}

// A deactivated car counts as no target, so the rig stands still. The reference is kept, and
// following resumes when the car is active again.
Qelv_CarController* Qelv_Camera::Vehicle() const {
    auto* v = cameraTarget.playerVehicle.get();
    return v && v->entity().activeInHierarchy() ? v : nullptr;
}

bool Qelv_Camera::FreeFalling(Qelv_CarController& v) const {
    // A car that starts in the air is not treated as falling during the first second of world
    // time.
    return TPSFreeFall && world().clock().time() > 1 && !v.IsGrounded();
}

// Null is ignored here; RemoveTarget is the way to let go of a car. The new target must be in
// place before AutoFocus and ResetCamera, which measure it and look up its mounts.
void Qelv_Camera::SetTarget(Qelv_CarController* vehicle) {
    if (!vehicle) return;
    if (fitRoutine_) stopRoutine(fitRoutine_); // the last target's fit ends with it
    fitRoutine_ = 0;
    // Replacing the whole struct also drops the cached hood and wheel mounts, which belong to the
    // previous car.
    cameraTarget = CameraTarget{};
    cameraTarget.playerVehicle = vl::refTo(vehicle);
    if (TPSAutoFocus) AutoFocus();
    ResetCamera();
    // The chase modes start from this rotation, so the view begins behind the new car instead of
    // swinging over from the old heading.
    TPSLastRotation = vehicle->transform().rotation();
}

void Qelv_Camera::RemoveTarget() {
    // In hood or wheel mode the rig is a child of the car, so it has to leave that parent or it
    // would keep moving with it.
    entity().setParent(nullptr, true);
    cameraTarget.playerVehicle = {};
}

// Steps through slots 0 to 5 and skips those that are switched off or have no mount. Slot 0 always
// returns, so the loop ends. With only the top view enabled, a call from slot 0 passes 1 to 4 and
// stops at 5, and the next call wraps to 0. When a blocked view falls back to TPS the counter
// stays put, so from the wheel slot 2 the next call goes on to 3.
void Qelv_Camera::ChangeCamera() {
    while (true) {
        cameraSwitchCount = cameraSwitchCount + 1 >= 6 ? 0 : cameraSwitchCount + 1;
        switch (cameraSwitchCount) {
        case 0:
            cameraMode = CameraMode::TPS;
            return;
        case 1:
            if (useHoodCameraMode && cameraTarget.HoodCamera()) {
                cameraMode = CameraMode::FPS;
                return;
            }
            break;
        case 2:
            if (useWheelCameraMode && cameraTarget.WheelCamera()) {
                cameraMode = CameraMode::WHEEL;
                return;
            }
            break;
        case 3:
            if (useFixedCameraMode && FixedCamera()) {
                cameraMode = CameraMode::FIXED;
                return;
            }
            break;
        case 4:
            if (useCinematicCameraMode && CinematicCamera()) {
                cameraMode = CameraMode::CINEMATIC;
                return;
            }
            break;
        default:
            if (useTopCameraMode) {
                cameraMode = CameraMode::TOP;
                return;
            }
            break;
        }
    }
}

void Qelv_Camera::OnDrag(const vl::ui::PointerEvent& data) {
    // Drags and the mouse input read in onFrame exclude each other through this flag, so a
    // movement is not counted twice. A drag of 50 at a speed of 100 adds 50 * 100 / 1000 = 5
    // degrees.
    if (!useOrbitOnlyHolding) return;
    orbitX += data.delta.x * orbitXSpeed / 1000.0f;
    orbitY -= data.delta.y * orbitYSpeed / 1000.0f;
    orbitResetTimer = 0;
}

void Qelv_Camera::onFrame() {
    if (auto* camera = actualCamera.get()) {
        auto& e = camera->entity();
        // This runs before the activity test below, so a camera switched on here is updated in the
        // same frame.
        if (isRendering != e.activeSelf()) e.setActive(isRendering);
    }
    auto* v = Vehicle();
    if (!IsCameraActive() || !v) return;
    const float dt = world().clock().deltaTime();
    if (auto* manager = Qelv_InputManager::Instance()) inputs = manager->inputs;
    if (inputs && !useOrbitOnlyHolding) {
        orbitX += inputs->mouseInput.x;
        orbitY -= inputs->mouseInput.y;
    }
    // Only the raw angle is limited; the smoothed one chases it and closes dt * orbitSmooth of the
    // gap each frame. At a dt of 0.02 and a smoothing of 10 that is a fifth.
    orbitY = clamp(orbitY, minOrbitY, maxOrbitY);
    orbitX_Smoothed = lerp(orbitX_Smoothed, orbitX, dt * orbitSmooth);
    orbitY_Smoothed = lerp(orbitY_Smoothed, orbitY, dt * orbitSmooth);
    auto* camera = actualCamera.get();
    // The mode code in the late frame sets the target, so the lens follows it from the next frame
    // on, closing a tenth of the gap at a dt of 0.02.
    camera->fieldOfView = lerp(camera->fieldOfView, targetFieldOfView, dt * 5);
    if (TPSDynamic) {
        // The helper entity is made on first use and again if it has been destroyed.
        if (!TPSAccelerationPoint.get())
            TPSAccelerationPoint = world().createEntity("TPSAccelerationPoint").ref();
        acceleration_Smoothed =
            vl::math::smoothDamp(acceleration_Smoothed, acceleration, accelerationVelocity, 0.3f, dt);
        // The point trails the car by twice the smoothed acceleration in the car's frame: a
        // forward value of 0.1 puts it 0.2 behind. Both chase modes turn that lag into pitch.
        const auto& car = v->transform();
        TPSAccelerationPoint->transform().setPositionAndRotation(
            car.position() - car.rotation() * (2.0f * acceleration_Smoothed), car.rotation());
    } else {
        acceleration_Smoothed = {};
    }
}

Vec3 Qelv_Camera::LineStart(const Qelv_CarController& v) const {
    // From the body's centre of mass: a car whose origin sits on the ground would otherwise
    // see the ground itself between it and the camera.
    const auto& car = v.transform();
    // Rigid() is not const because it may fill its cache, hence the cast. The centre of mass is in
    // the body's local space and has to be transformed to world space.
    const auto* body = const_cast<Qelv_CarController&>(v).Rigid();
    return body ? car.transformPoint(body->centerOfMass()) : car.position();
}

// Tests the straight line while ignoring triggers and the car itself, whose own colliders would
// otherwise block every view. Without a physics world the view counts as clear. The point and
// normal are optional and are written only on a hit.
bool Qelv_Camera::Blocked(const Qelv_CarController& v, Vec3 from, Vec3 to, Vec3* point, Vec3* normal) const {
    auto* physics = vl::PhysicsWorld::of(v.entity());
    if (!physics) return false;
    vl::QueryFilter filter;
    filter.layers = occlusionLayerMask;
    filter.triggers = vl::TriggerQuery::Ignore;
    filter.excludeRoot = &v.entity();
    auto hit = physics->lineCast(from, to, filter);
    if (!hit) return false;
    if (point) *point = hit->point;
    if (normal) *normal = hit->normal;
    return true;
}

void Qelv_Camera::onPhysicsStep() {
    auto* v = Vehicle();
    if (!IsCameraActive() || !v) return;
    const auto& car = v->transform();
    // Set from this step's test alone: a wall that is gone no longer counts.
    occluded = Blocked(*v, LineStart(*v), transform().position(), nullptr, nullptr);
    const auto* body = v->Rigid();
    const Vec3 local = body ? car.inverseTransformDirection(body->velocity()) : Vec3{};
    // This is the change in local velocity since the last step, not divided by time, and is cut to
    // a length of 0.1 so that a crash cannot fling the point away.
    acceleration = vl::clampLength(local - lastVelocity, 0.1f);
    lastVelocity = local;
    // The effect fades to nothing at a speed of 200. At 100 the fade is 0.5, so a forward change
    // of 0.1 becomes 0.0875. The sideways part is then replaced by the sideways velocity itself: 5
    // gives 5 * 0.04 * 0.5 = 0.1.
    const float fade = 1 - clamp01(std::fabs(v->speed) / 200);
    acceleration.x = local.x * 0.04f * fade;
    acceleration.y = 0;
    acceleration.z *= 1.75f * fade;
}

void Qelv_Camera::onLateFrame() {
    auto* v = Vehicle();
    // A paused clock leaves the rig untouched, and a mode change made meanwhile is applied once
    // time runs again.
    if (!IsCameraActive() || !v || world().clock().timeScale() <= 0) return;
    switch (cameraMode) {
    case CameraMode::TPS:
        if (useOrbitInTPSCameraMode) Orbit(*v);
        if (tPSMode == TPSMode::TPS2)
            TPS2(*v);
        else
            TPS1(*v);
        break;
    case CameraMode::FPS:
        if (useOrbitInHoodCameraMode) Orbit(*v);
        FPS(*v);
        break;
    case CameraMode::WHEEL:
        if (useOcclusion && occluded) cameraMode = CameraMode::TPS;
        break;
    case CameraMode::FIXED:
        FIXED();
        break;
    case CameraMode::CINEMATIC:
        CINEMATIC();
        break;
    case CameraMode::TOP:
        TOP(*v);
        break;
    }
    // Compared after the switch because the wheel and cinematic modes can fall back to TPS in it.
    // The rig is then released from its mount in the same frame.
    if (cameraMode != lastCameraMode) ResetCamera();
    lastCameraMode = cameraMode;
    if (useAutoChangeCamera) {
        autoChangeCameraTimer += world().clock().deltaTime();
        // After ten seconds the mode moves on; the reset for it follows in the next late frame.
        if (autoChangeCameraTimer >= 10) {
            autoChangeCameraTimer = 0;
            ChangeCamera();
        }
    } else {
        autoChangeCameraTimer = 0;
    }
}

void Qelv_Camera::Orbit(Qelv_CarController& v) {
    if (orbitX != oldOrbitX) {
        // Only where the orbit yaw is the rig's absolute yaw (TPS2, or TPS1 without the yaw
        // lock) does a first drag start from the car's heading; where it is added to the car's
        // yaw (TPS1 with the lock, the hood camera) it starts from 0.
        const bool absolute = cameraMode == CameraMode::TPS && (tPSMode == TPSMode::TPS2 || !TPSLockY);
        // Example: with the car heading 90, the first small drag sets the yaw to 90 instead of
        // near 0, which would whip the view round to world north.
        if (absolute && oldOrbitX == 0 && orbitX != 0)
            orbitX = orbitX_Smoothed = v.transform().eulerAngles().y;
        oldOrbitX = orbitX;
        orbitResetTimer = 2;
    }
    if (orbitY != oldOrbitY) {
        oldOrbitY = orbitY;
        orbitResetTimer = 2;
    }
    if (orbitResetTimer > 0) orbitResetTimer -= world().clock().deltaTime();
    // An exact zero means no orbit to the chase modes, which test for it before they use the
    // smoothed angles. The reset waits until two seconds have passed without a change and the car
    // does at least 25 in either direction.
    if (orbitReset && orbitResetTimer <= 0 && std::fabs(v.speed) >= 25) orbitX = orbitY = 0;
}

// Eases in two stages: the collision offsets decay to zero and the pivot follows them, so an
// offset fades without a jump. Top view must not call this, since it keeps the camera distance in
// the pivot's local position.
void Qelv_Camera::PivotRelax() {
    const float dt = world().clock().deltaTime();
    auto* p = pivot.get();
    if (dt == 0 || !p) return;
    collisionPos = vl::lerp(collisionPos, Vec3{}, dt * 5);
    collisionRot = vl::lerp(collisionRot, Quat::identity(), dt * 5);
    auto& t = p->transform();
    t.setLocalPose(vl::lerp(t.localPosition(), collisionPos, dt * 10),
                   vl::lerp(t.localRotation(), collisionRot, dt * 10));
}

void Qelv_Camera::OccludeRay(Vec3 from) {
    auto* v = Vehicle();
    Vec3 point, normal;
    // Casts to where the rig has just been placed instead of using the flag from the last physics
    // step. The caller must therefore set the position first. The rig ends up 0.2 off the surface
    // that was hit.
    if (v && Blocked(*v, from, transform().position(), &point, &normal))
        transform().setPosition(point + normal * 0.2f);
}

void Qelv_Camera::TPS1(Qelv_CarController& v) {
    auto& rig = transform();
    const auto& car = v.transform();
    const float dt = world().clock().deltaTime();
    // Starts from the rotation saved before pitch and tilt were added last frame. Otherwise those
    // extras would feed into the damping and build up.
    rig.setRotation(TPSLastRotation);
    direction = v.direction;
    const bool forwardView = !lookBackNow && (direction == 1 || !TPSAutoReverse);
    const float yawOffset = forwardView ? 0.0f : 180.0f;
    float d = lookBackNow ? 1.0f : TPSRotationDamping;
    if (FreeFalling(v)) d = -10;
    // The damping becomes a smoothing time: 0.7 gives 0.3 seconds, looking back gives 0 for the
    // quickest turn, and free fall gives 11, so the rig hardly turns.
    const float t = 1 - d;
    const Vec3 r = rig.eulerAngles();
    const Vec3 c = car.eulerAngles();
    const bool orbit = useOrbitInTPSCameraMode;
    float X = TPSLockX ? smoothDampAngle(r.x, forwardView ? c.x : -c.x, xVelocity, t, dt) : 0.0f;
    if (orbit && orbitY != 0) X = orbitY_Smoothed;
    float Y = 0;
    if (orbit) {
        // With the yaw lock the orbit is added to the car's heading, without it the orbit is the
        // heading: a car at 90 with an orbit of 30 aims at 120 or at 30. While orbiting, the half
        // turn for reverse or look back is left out.
        if (TPSLockY)
            Y = orbitX != 0 ? smoothDampAngle(r.y, c.y + orbitX_Smoothed, yVelocity, 0.025f, dt)
                            : smoothDampAngle(r.y, c.y + yawOffset, yVelocity, t, dt);
        else
            Y = orbitX != 0 ? smoothDampAngle(r.y, orbitX_Smoothed, yVelocity, 0.025f, dt) : 0.0f;
    } else if (TPSLockY) {
        Y = smoothDampAngle(r.y, c.y + yawOffset, yVelocity, t, dt);
    }
    const float Z = TPSLockZ ? smoothDampAngle(r.z, c.z, zVelocity, t, dt) : 0.0f;
    // Leaving here keeps a non-finite angle out of the transform and out of TPSLastRotation, which
    // the next frame starts from.
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) return;
    const Quat q = Quat::euler(X, Y, Z);
    // Distance runs along the view, the offset turns with the car, and height is along world up.
    // For an unturned car at the origin with distance 6, height 1.5 and no offset or zoom, the rig
    // sits at (0, 1.5, -6).
    const Vec3 position = car.position() + q * Vec3{0, 0, -(TPSDistance + zoomScroll)} +
                          car.rotation() * TPSOffset + Vec3::up() * TPSHeight;
    float p = 0;
    // A point 0.2 behind the car at a fixed step of 0.02 gives -0.2 * 0.02 * 500 = -2 degrees of
    // pitch.
    if (TPSDynamic && TPSAccelerationPoint.get())
        p = car.inverseTransformDirection(TPSAccelerationPoint->transform().position() - car.position()).z *
            world().clock().fixedDeltaTime() * 500;
    rig.setPositionAndRotation(position, q);
    PivotRelax();
    targetFieldOfView = lerp(TPSMinimumFOV, TPSMaximumFOV, std::min(std::fabs(v.speed) / 150, 1.0f));
    // Tilt by the sideways speed in the car's own frame, so it does not depend on the heading.
    const auto* body = v.Rigid();
    const float vx = body ? car.inverseTransformDirection(body->velocity()).x : 0.0f;
    // Below a sideways speed of 1 the product is a signed square, which calms the tilt near zero;
    // above 1 it is linear. At a speed of 5, with a multiplier of 1 and a maximum of 15, the tilt
    // is 0.3 degrees.
    TPSTiltAngle = TPSTiltMultiplier * TPSTiltMaximum * clamp(vx, -1.0f, 1.0f) * std::fabs(vx) / 250;
    if (useOcclusion) OccludeRay(LineStart(v));
    // Saved before the last rotation so that pitch, yaw offset and tilt apply to this frame alone.
    TPSLastRotation = rig.rotation();
    rig.setRotation(rig.rotation() * Quat::euler(p + TPSPitch, 0, TPSYaw + TPSTiltAngle));
}

void Qelv_Camera::TPS2(Qelv_CarController& v) {
    auto& rig = transform();
    const auto& car = v.transform();
    const auto& clock = world().clock();
    const float dt = clock.deltaTime();
    rig.setRotation(TPSLastRotation);
    direction = TPSAutoReverse ? v.direction : 1;
    if (lookBackNow) direction = -direction;
    // Looking along the car's forward with world up drops the car's roll; the roll comes back
    // below only under TPSLockZ.
    const Vec3 e =
        Quat::lookRotation(car.forward() * static_cast<float>(direction), Vec3::up()).eulerAngles();
    const Vec3 r = rig.eulerAngles();
    const float x = TPSLockX ? e.x : r.x;
    const float y = TPSLockY ? e.y : r.y;
    const float z = TPSLockZ ? car.eulerAngles().z : 0.0f;
    const float k = FreeFalling(v) ? 0.0f : TPSRotationDamping;
    // A free fall makes the factor 0 and holds the current rotation. Otherwise a damping of 0.5 at
    // a dt of 0.02 covers a tenth of the remaining turn.
    rig.setRotation(vl::slerp(rig.rotation(), Quat::euler(x, y, z), k * 10 * dt));
    if (useOrbitInTPSCameraMode) {
        Vec3 o = rig.eulerAngles();
        // An active orbit overrides the followed angle after the blend and levels the roll. Each
        // axis does so on its own, so a pure yaw orbit keeps the followed pitch.
        if (orbitY != 0) o.x = orbitY_Smoothed, o.z = 0;
        if (orbitX != 0) o.y = orbitX_Smoothed, o.z = 0;
        rig.setRotation(Quat::euler(o));
    }
    Vec3 position =
        car.position() + car.rotation() * TPSOffset - rig.forward() * TPSDistance + Vec3::up() * TPSHeight;
    float p = 0;
    if (TPSDynamic && TPSAccelerationPoint.get()) {
        const Vec3 point = TPSAccelerationPoint->transform().position();
        // At a fixed step of 0.02 the factor is 1, so the rig falls back by the full lag of the
        // point.
        position -= (car.position() - point) * (clock.fixedDeltaTime() * 50);
        p = car.inverseTransformDirection(point - car.position()).z * clock.fixedDeltaTime() * 300;
    }
    rig.setPosition(position);
    if (useOcclusion) OccludeRay(LineStart(v));
    PivotRelax();
    TPSLastRotation = rig.rotation();
    const auto* body = v.Rigid();
    const float lx = body ? car.inverseTransformDirection(body->velocity()).x : 0.0f;
    // Sideways speed counts up to 10 either way, so the tilt peaks at 0.4 times the multiplier and
    // maximum.
    TPSTiltAngle = -TPSTiltMultiplier * TPSTiltMaximum * 0.04f * clamp(lx, -10.0f, 10.0f);
    rig.setRotation(rig.rotation() * Quat::euler(p + TPSPitch, 0, TPSYaw + TPSTiltAngle));
    targetFieldOfView = lerp(TPSMinimumFOV, TPSMaximumFOV, std::min(std::fabs(v.speed) / 150, 1.0f));
    // The signed speed means that no shake occurs in reverse; it reaches full strength at 100. The
    // shake comes after TPSLastRotation is saved and the position is rebuilt each frame, so it
    // does not drift.
    shakeIntensity = clamp01(v.speed / 100);
    if (shakeIntensity > 0) {
        shakeTimer += dt * 2.5f;
        shakeOffset = {(vl::math::perlinNoise(shakeTimer, 0) - 0.5f) * shakeIntensity,
                       (vl::math::perlinNoise(0, shakeTimer) - 0.5f) * shakeIntensity, 0};
        rig.setPosition(rig.position() + shakeOffset * 0.1f);
        rig.setRotation(rig.rotation() * Quat::euler(shakeOffset * 0.5f));
    }
}

void Qelv_Camera::FPS(Qelv_CarController& v) {
    // Only the rotation is set. The position comes from the hood mount, which ResetCamera made the
    // rig's parent.
    Quat q = v.transform().rotation();
    if (useOrbitInHoodCameraMode) q = q * Quat::euler(orbitY_Smoothed, orbitX_Smoothed, 0);
    transform().setRotation(q);
}

void Qelv_Camera::FIXED() {
    auto* fixed = FixedCamera();
    if (!fixed) return;
    fixed->entity().setParent(nullptr, true);
    if (useOcclusion && occluded) {
        fixed->ChangePosition();
        // Clearing the flag allows one move per blocked test; the next physics step checks the new
        // place again.
        occluded = false;
    }
}

void Qelv_Camera::CINEMATIC() {
    auto* cinematic = CinematicCamera();
    if (!cinematic) return;
    cinematic->entity().setParent(nullptr, true);
    targetFieldOfView = cinematic->targetFOV;
    // The mode change takes effect at once, because the late frame compares modes right after this
    // call.
    if (useOcclusion && occluded) cameraMode = CameraMode::TPS;
}

void Qelv_Camera::TOP(Qelv_CarController& v) {
    auto* camera = actualCamera.get();
    const auto& car = v.transform();
    camera->orthographic = useOrthoForTopCamera;
    const float s = std::min(std::fabs(v.speed) / 100, 1.0f);
    topCameraDistanceOffset = maximumZDistanceOffset * s;
    // One value serves as both orthographic size and field of view, so the zoom grows with speed
    // in either projection. At a speed of 50 it is halfway between the two limits.
    targetFieldOfView = camera->orthographicSize = lerp(minimumOrtSize, maximumOrtSize, s);
    targetPosition = car.position() + car.rotation() * Vec3::forward() * topCameraDistanceOffset;
    transform().setPositionAndRotation(targetPosition, Quat::euler(topCameraAngle));
    // The rig sits on the target point and the pivot pulls the camera back along the view
    // direction, so changing the angle circles around that point.
    if (auto* p = pivot.get()) p->transform().setLocalPosition({0, 0, -topCameraDistance});
}

// Takes over the mount's exact pose. Without a mount the rig keeps its current parent and pose.
void Qelv_Camera::AttachTo(vl::Entity* mount) {
    if (!mount) return;
    entity().setParent(mount, false);
    transform().setLocalPose({}, Quat::identity());
}

void Qelv_Camera::ResetCamera() {
    // Tracking is switched off for every mode; the fixed case below turns it on again.
    if (auto* fixed = world().find<Qelv_FixedCamera>()) fixed->canTrackNow = false;
    TPSTiltAngle = 0;
    collisionPos = {};
    collisionRot = Quat::identity();
    if (auto* camera = actualCamera.get()) camera->transform().setLocalPose({}, Quat::identity());
    if (auto* p = pivot.get()) p->transform().setLocalPose({}, Quat::identity());
    orbitHolding = false;
    zoomScroll = 0;
    // The start rotation is used once: yaw goes to orbitX, pitch to orbitY, and then it is
    // cleared, so later resets begin without an orbit.
    orbitX = TPSStartRotation.y;
    orbitY = TPSStartRotation.x;
    TPSStartRotation = {};
    if (auto* camera = actualCamera.get()) camera->orthographic = false;
    // A blocked result from the old mode would otherwise throw the wheel or cinematic view
    // straight back to TPS before the next physics test.
    occluded = false;
    switch (cameraMode) {
    case CameraMode::TPS:
        entity().setParent(nullptr, true);
        targetFieldOfView = TPSMinimumFOV;
        break;
    case CameraMode::FPS:
        if (auto* hood = cameraTarget.HoodCamera()) {
            AttachTo(&hood->entity());
            hood->FixShake();
        }
        targetFieldOfView = hoodCameraFOV;
        break;
    case CameraMode::WHEEL:
        if (auto* wheel = cameraTarget.WheelCamera()) AttachTo(&wheel->entity());
        targetFieldOfView = wheelCameraFOV;
        break;
    case CameraMode::FIXED:
        if (auto* fixed = FixedCamera()) {
            AttachTo(&fixed->entity());
            fixed->canTrackNow = true;
        }
        targetFieldOfView = 60;
        break;
    case CameraMode::CINEMATIC:
        if (auto* cinematic = CinematicCamera()) AttachTo(cinematic->pivot.get());
        targetFieldOfView = 30;
        break;
    case CameraMode::TOP:
        entity().setParent(nullptr, true);
        targetFieldOfView = minimumOrtSize;
        if (auto* p = pivot.get()) p->transform().setLocalPose({}, Quat::identity());
        if (auto* v = Vehicle()) {
            const auto& car = v->transform();
            targetPosition = car.position() + car.rotation() * Vec3::forward() * topCameraDistanceOffset;
            transform().setPosition(car.position());
        }
        break;
    }
    // The lens jumps to the new mode's value here, while onFrame eases later changes.
    if (auto* camera = actualCamera.get()) camera->fieldOfView = targetFieldOfView;
}

void Qelv_Camera::StartFit(float extent, float seconds, float rate) {
    // Two fits running together would pull the distance and height towards different goals, so the
    // earlier one is stopped.
    if (fitRoutine_) stopRoutine(fitRoutine_);
    fitRoutine_ = startRoutine(Fit(extent, seconds, rate));
}

vl::Routine Qelv_Camera::Fit(float extent, float seconds, float rate) {
    // An extent of 2.5 gives a distance of 7.25 and a height of 1.625.
    const float distance = extent * 2.9f, height = extent * 0.65f;
    for (float t = 0; t < seconds;) {
        const float step = rate * world().clock().deltaTime();
        TPSDistance = vl::math::moveTowards(TPSDistance, distance, step);
        TPSHeight = vl::math::moveTowards(TPSHeight, height, step);
        co_await vl::NextFrame{};
        t += world().clock().deltaTime();
    }
    // The values are set exactly at the end, because the rate may not cover the whole way: 4 per
    // second for 2 seconds moves about 8 at most. The handle is then cleared so that nobody stops
    // a finished routine.
    TPSDistance = distance;
    TPSHeight = height;
    fitRoutine_ = 0;
}

void Qelv_Camera::AutoFocus() {
    // Without a target no fit is started.
    if (auto* v = cameraTarget.playerVehicle.get())
        StartFit(Qelv_GetBounds::MaxBoundsExtent(v->entity()), 2, 4);
}

void Qelv_Camera::AutoFocus(vl::Transform& t) {
    StartFit(Qelv_GetBounds::MaxBoundsExtent(t.entity()), 2, 4);
}

void Qelv_Camera::AutoFocus(vl::Transform& t1, vl::Transform& t2) {
    // The half sizes are added: 2.5 and 4 count as 6.5, for a distance of 18.85. The longer way
    // gets more time and a higher rate.
    StartFit(Qelv_GetBounds::MaxBoundsExtent(t1.entity()) + Qelv_GetBounds::MaxBoundsExtent(t2.entity()), 3,
             6);
}

void Qelv_Camera::AutoFocus(vl::Transform& t1, vl::Transform& t2, vl::Transform& t3) {
    StartFit(Qelv_GetBounds::MaxBoundsExtent(t1.entity()) + Qelv_GetBounds::MaxBoundsExtent(t2.entity()) +
                 Qelv_GetBounds::MaxBoundsExtent(t3.entity()),
             3, 6);
}
