/*
 * Animates the cabin from the vehicle root's values each frame. onFirstFrame records the dials'
 * rest rotations and sets the light modes, and VehicleFrame then passes steering, rpm, speed and
 * headlight state to the wheel, dials and lamps. Rotations are built from a stored rest pose
 * rather than added to the current one, so errors do not build up.
 */
#include "game/vehicle/others/Qelv_Visual_Dashboard.h"

#include "engine/base/Format.h"
#include "engine/core/World.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

bool Qelv_Visual_Dashboard::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetDashboard(this);
    return true;
}

void Qelv_Visual_Dashboard::onFirstFrame() {
    // This must precede the first dial update, which would otherwise be recorded as the rest pose.
    for (auto* d : {&rPMDial, &speedDial})
        if (auto* dial = d->dial.get()) d->dialOrgRotation = dial->transform().localRotation();
    for (auto& l : interiorLights)
        if (auto* light = l.lightSource.get()) light->renderMode = l.renderMode;
}

void Qelv_Visual_Dashboard::SteeringWheel() {
    auto* wheel = steeringWheel.get();
    auto* root = CarController();
    if (!wheel || !root) return;
    auto& t = wheel->transform();
    if (!steeringWheelCaptured_) {
        const vl::Vec3 e = orgSteeringWheelRot.eulerAngles();
        // All-zero angles count as not set, and the wheel's present rotation is taken instead.
        if (e.x == 0 && e.y == 0 && e.z == 0) orgSteeringWheelRot = t.localRotation();
        steeringWheelCaptured_ = true;
    }
    // A steer angle of 20 with multiplier 3 turns the wheel by 60 degrees.
    const float angle = root->steerAngle * steeringAngleMultiplier;
    vl::Quat target = vl::Quat::identity();
    switch (steeringWheelRotateAround) {
    case SteeringWheelRotateAround::XAxis:
        target = orgSteeringWheelRot * vl::Quat::angleAxis(angle, -vl::Vec3::right());
        break;
    case SteeringWheelRotateAround::YAxis:
        target = orgSteeringWheelRot * vl::Quat::angleAxis(angle, -vl::Vec3::up());
        break;
    case SteeringWheelRotateAround::ZAxis:
        target = orgSteeringWheelRot * vl::Quat::angleAxis(angle, -vl::Vec3::forward());
        break;
    }
    // Each frame covers a share of the remaining turn: 0.02 s with smoother 5 gives 0.02 × 5 × 3 =
    // 0.3.
    t.setLocalRotation(
        vl::slerp(t.localRotation(), target, world().clock().deltaTime() * steeringAngleSmoother * 3));
}

void Qelv_Visual_Dashboard::RPMDial::Update(float value) {
    auto* d = dial.get();
    if (!d) return;
    const vl::Vec3 axis = rotateAround == RotateAround::X   ? vl::Vec3::right()
                          : rotateAround == RotateAround::Y ? vl::Vec3::up()
                                                            : vl::Vec3::forward();
    // At 3000 rpm and multiplier 0.05 the needle stands at -150 degrees from rest. Without a dial
    // the text is not written either.
    d->transform().setLocalRotation(dialOrgRotation * vl::Quat::angleAxis(-multiplier * value, axis));
    if (auto* label = text.get()) label->text = vl::formatFixed(value, 0);
}

void Qelv_Visual_Dashboard::InteriorLight::Update(bool on) {
    auto* light = lightSource.get();
    if (!light) return;
    if (!light->enabled()) light->setEnabled(true);
    // The lamp is dimmed to 0 rather than disabled, so the component stays enabled in both states.
    light->intensity = on ? intensity : 0;
}

void Qelv_Visual_Dashboard::VehicleFrame() {
    auto* root = CarController();
    if (!root) return;
    SteeringWheel();
    rPMDial.Update(root->engineRPM);
    // The absolute speed keeps the needle from turning backwards in reverse.
    speedDial.Update(std::fabs(root->speed));
    // Without a lights component the interior lamps are left as they are.
    if (auto* lights = root->Lights())
        for (auto& l : interiorLights)
            l.Update(lights->lowBeamHeadlights);
}
