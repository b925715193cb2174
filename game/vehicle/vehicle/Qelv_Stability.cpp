/*
 * Runs the driving aids in each physics step, each behind its own switch, using wheel slip and the
 * motion of the car's body. The brake and traction aids act on wheels through cached axle
 * references, while the steering, drag and drift helpers change the body's velocity, drag and
 * forces directly. The helpers run in sequence on the same body, so a later one may see what an
 * earlier one has set. The engaged flags are rebuilt in every step in which their aid runs.
 */
#include "game/vehicle/vehicle/Qelv_Stability.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <cmath>

using vl::Vec3;
using vl::math::clamp;
using vl::math::clamp01;

bool Qelv_Stability::RegisterSlot(Qelv_CarController& root) {
    root.SetStability(this);
    return true;
}

void Qelv_Stability::onFirstFrame() {
    CacheAxles();
}

// Clears each list before filling it, so repeated calls do not add an axle twice. An early return
// without a root keeps the old references.
void Qelv_Stability::CacheAxles() {
    auto* root = CarController();
    if (!root) return;
    AxleManager = vl::refTo(root->AxleManager());
    frontAxle = vl::refTo(root->FrontAxle());
    rearAxle = vl::refTo(root->RearAxle());
    auto copy = [](const std::vector<Qelv_Axle*>& from, std::vector<vl::Ref<Qelv_Axle>>& to) {
        to.clear();
        for (auto* a : from)
            to.push_back(vl::refTo(a));
    };
    copy(root->PoweredAxles(), poweredAxles);
    copy(root->SteeredAxles(), steeringAxles);
    copy(root->BrakedAxles(), brakedAxles);
}

void Qelv_Stability::Reload() {
    ABSEngaged = ESPEngaged = TCSEngaged = false;
    angle = angularVelo = 0;
}

void Qelv_Stability::VehiclePhysicsStep() {
    // Powered axles are known only once the differential has marked its axle; refresh until then.
    if (poweredAxles.empty()) CacheAxles();
    if (ESP) Esp();
    if (TCS) Tcs();
    if (ABS) Abs();
    if (steeringHelper) SteerHelper();
    if (tractionHelper) TractionHelper();
    if (angularDragHelper) AngularDragHelper();
    if (driftAngleLimiter) LimitDriftAngle();
    auto* settings = QelvSettings();
    // The drift forces need a selected preset with driftMode on; without settings or a preset they
    // are skipped.
    auto* preset = settings ? settings->SelectedBehaviorType() : nullptr;
    if (preset && preset->driftMode) DriftHelper();
}

namespace {
// Adds signed slip, so wheels sliding in opposite directions cancel out. A missing wheel adds
// nothing.
float sidewaysSum(Qelv_Axle& axle) {
    float s = 0;
    if (auto* l = axle.leftWheelCollider.get()) s += l->wheelSlipAmountSideways;
    if (auto* r = axle.rightWheelCollider.get()) s += r->wheelSlipAmountSideways;
    return s;
}
} // namespace

void Qelv_Stability::Esp() {
    ESPEngaged = false;
    auto* front = frontAxle.get();
    auto* rear = rearAxle.get();
    if (!AxleManager || !front || !rear) return;
    // Each axle's own slide decides whether it brakes, but the other axle's slide sets the side
    // and the strength. A negative sum brakes the left wheel and a positive one the right, so at
    // most one wheel per axle gets torque.
    const float sf = sidewaysSum(*front);
    const float sr = sidewaysSum(*rear);
    const bool frontSliding = std::fabs(sf) >= engageESPThreshold;
    const bool rearSliding = std::fabs(sr) >= engageESPThreshold;
    // Reports sliding even if the axle has no brakes to answer with.
    ESPEngaged = frontSliding || rearSliding;
    const float u = ESPIntensity * 0.1f;
    // With a rear sum of -0.4, an intensity of 1 and a maximum of 2000, the left wheel gets 0.4 *
    // 2000 * 0.1 = 80 and the right gets 0.
    if (frontSliding && front->isBrake) {
        if (auto* l = front->leftWheelCollider.get())
            l->AddBrakeTorque(std::max(-sr, 0.0f) * front->maxBrakeTorque * u);
        if (auto* r = front->rightWheelCollider.get())
            r->AddBrakeTorque(std::max(sr, 0.0f) * front->maxBrakeTorque * u);
    }
    if (rearSliding && rear->isBrake) {
        if (auto* l = rear->leftWheelCollider.get())
            l->AddBrakeTorque(std::max(-sf, 0.0f) * rear->maxBrakeTorque * u);
        if (auto* r = rear->rightWheelCollider.get())
            r->AddBrakeTorque(std::max(sf, 0.0f) * rear->maxBrakeTorque * u);
    }
}

void Qelv_Stability::Tcs() {
    TCSEngaged = false;
    auto* root = CarController();
    if (!AxleManager || !root) return;
    for (auto& ref : poweredAxles) {
        auto* axle = ref.get();
        if (!axle) continue;
        for (auto* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
            if (!w) continue;
            // Slip is signed, so the test flips when the direction is not 1: wheelspin then shows
            // up as negative slip.
            const bool slipping = root->direction == 1 ? w->wheelSlipAmountForward >= engageTCSThreshold
                                                       : w->wheelSlipAmountForward <= -engageTCSThreshold;
            if (slipping) {
                w->CutTractionTCS(TCSIntensity);
                TCSEngaged = true;
            }
        }
    }
}

void Qelv_Stability::Abs() {
    ABSEngaged = false;
    if (!AxleManager) return;
    for (auto& ref : brakedAxles) {
        auto* axle = ref.get();
        if (!axle) continue;
        for (auto* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
            // Slip is weighted by the brake input, so light braking needs more slip to trigger:
            // 0.5 of slip at 0.6 brake counts as 0.3.
            if (w && std::fabs(w->wheelSlipAmountForward) * axle->brakeInput >= engageABSThreshold) {
                w->CutBrakeABS(ABSIntensity);
                ABSEngaged = true;
            }
        }
    }
}

void Qelv_Stability::SteerHelper() {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    // Setting velocities makes sense only for a simulated body with its wheels on the ground.
    if (!body || !root->IsGrounded() || body->isKinematic()) return;
    const float q = steerHelperStrength * 0.35f;
    auto& t = transform();
    // In the car's own frame x is the sideways part, so it can be damped without touching forward
    // or vertical speed.
    const Vec3 v = t.inverseTransformDirection(body->velocity());
    // At full strength (1) q is 0.35, which removes 8.75 percent of the sideways speed per step.
    const Vec3 damped{v.x * (1.0f - 0.25f * q), v.y, v.z};
    body->setVelocity(t.transformDirection(damped));
    body->addForce(-t.right() * (damped.x * q * 0.1f), vl::PushMode::VelocityChange);
    // The push towards the steered side is zero up to a speed of 10 and reaches full size at 60.
    body->addForce(t.right() *
                       (q * (root->steerAngle / 40.0f) * clamp01((root->absoluteSpeed() - 10.0f) / 50.0f)),
                   vl::PushMode::VelocityChange);
    // Steering turns the car the other way when rolling backwards, so the steering torque below
    // takes its sign from here.
    const float d = v.z < 0 ? -1.0f : 1.0f;
    Vec3 w = body->angularVelocity();
    w.y *= 1.0f - 0.1f * q;
    body->setAngularVelocity(w);
    body->addRelativeTorque(Vec3::up() * (-d * 0.125f * q * w.y), vl::PushMode::VelocityChange);
    body->addRelativeTorque(
        Vec3::up() * (d * 0.75f * q * (root->steerAngle / 40.0f) * clamp01(root->absoluteSpeed() / 80.0f)),
        vl::PushMode::VelocityChange);
}

void Qelv_Stability::TractionHelper() {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    auto* front = frontAxle.get();
    if (!body || !front || !root->IsGrounded() || body->isKinematic()) return;
    auto& t = transform();
    // Flattened onto the car's own plane, so slopes and vertical movement do not count as sliding.
    const Vec3 n = vl::projectOnPlane(body->velocity(), t.up()).normalized();
    // Rounding can push the sine just past 1.
    angle = -std::asin(clamp(dot(cross(t.forward(), n), t.up()), -1.0f, 1.0f));
    angularVelo = body->angularVelocity().y;
    // When the slide angle and the front steering have opposite signs, the front axle loses
    // sideways stiffness as yaw grows: strength 0.1 at a yaw rate of 2 gives 0.8. Otherwise it
    // returns to 1, so an earlier reduction does not linger.
    if (angle * front->steerAngle < 0)
        front->tractionHelpedSidewaysStiffness =
            1.0f - clamp01(tractionHelperStrength * std::fabs(angularVelo));
    else
        front->tractionHelpedSidewaysStiffness = 1;
}

void Qelv_Stability::AngularDragHelper() {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    if (!body) return;
    // Drag grows with speed in either direction and stops at 10. Speed 100 with strength 5 gives
    // 0.5 * 10 = 5.
    body->setAngularDrag(clamp01(std::fabs(root->speed) * angularDragHelperStrength / 1000.0f) * 10.0f);
}

void Qelv_Stability::LimitDriftAngle() {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    if (!body) return;
    const float a = vl::signedAngle(transform().forward(), body->velocity(), Vec3::up());
    if (std::fabs(a) > maxDriftAngle) {
        // Takes away part of the spin per step and leaves the direction of travel alone. A 0.02 s
        // step with a factor of 5 removes a tenth.
        const float k = clamp01(world().clock().fixedDeltaTime() * driftAngleCorrectionFactor);
        body->setAngularVelocity(vl::lerp(body->angularVelocity(), Vec3::zero(), k));
    }
}

void Qelv_Stability::DriftHelper() {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    if (!body) return;
    float s = 0, f = 0;
    if (auto* rear = rearAxle.get()) {
        int n = 0;
        for (auto* w : {rear->leftWheelCollider.get(), rear->rightWheelCollider.get()}) {
            if (!w) continue;
            s += w->wheelSlipAmountSideways;
            f += w->wheelSlipAmountForward;
            ++n;
        }
        // Averages over the wheels that exist. With none, both slips stay 0 and just the steering
        // torque below has an effect.
        if (n > 0) {
            s /= static_cast<float>(n);
            f /= static_cast<float>(n);
        }
    }
    // Squaring this way keeps the sign, so -0.5 becomes -0.25 and the sideways force still knows
    // its side.
    const float s2 = s * std::fabs(s);
    const float f2 = f * std::fabs(f);
    // The forces act at the car's own position unless the aerodynamics component supplies a point.
    Vec3 point = transform().position();
    if (auto* aero = root->AeroDynamics())
        if (auto* com = aero->COM()) point = com->transform().position();
    const float d = static_cast<float>(root->direction);
    auto& t = transform();
    body->addRelativeTorque(Vec3::up() * (root->steerInput_P * d), vl::PushMode::Acceleration);
    // The forward push needs sideways and forward slip together. With s = 0.5 and f = 0.1 it is
    // 3500 * 0.25 * 0.1 = 87.5, and the forward factor stops growing at 1.
    body->addForceAtPosition(t.forward() * (3500.0f * s * s * std::min(std::fabs(10.0f * f2), 1.0f) * d),
                             point);
    body->addForceAtPosition(t.right() * (1000.0f * s2 * d), point);
}
