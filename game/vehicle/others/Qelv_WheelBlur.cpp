/*
 * Keeps one record per wheel collider, pairing it with the renderer of an instantiated blur copy.
 * CreateRenderers fills the record list and the parallel blurIntensity list, which must stay
 * equally long because VehicleFrame indexes both with one counter. VehicleFrame advances spin and
 * intensity, then hands a position to Place; Reload and Toggle also go through Place but leave the
 * spin angle alone. Records without a renderer or wheel are passed over.
 */
#include "game/vehicle/others/Qelv_WheelBlur.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/physics/Wheel.h"
#include "game/vehicle/base/Qelv_GetBounds.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <cmath>

namespace {
constexpr const char* blurProperty = "_BlurIntensity";
}

bool Qelv_WheelBlur::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetWheelBlur(this);
    return true;
}

// Can run again at any time: old copies and both lists go first, so the early returns below leave
// no stale records behind.
void Qelv_WheelBlur::CreateRenderers() {
    DestroyRenderers();
    wheelBlurRenderers.clear();
    blurIntensity.clear();
    auto* root = CarController();
    if (!root) return;
    std::vector<Qelv_WheelCollider*> wheels;
    for (auto* w : root->entity().findAllInChildren<Qelv_WheelCollider>(false))
        wheels.push_back(w);
    if (wheels.empty()) return;
    auto* settings = QelvSettings();
    wheelBlurRenderers.resize(wheels.size());
    blurIntensity.assign(wheels.size(), 0);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        auto& record = wheelBlurRenderers[i];
        record.wheelCollider = vl::refTo(wheels[i]);
        auto* copy = settings && !settings->wheelBlur.empty()
                         ? world().instantiate(settings->wheelBlur, &entity(), false)
                         : nullptr;
        // A wheel without a copy keeps its record with a null renderer, so record i still matches
        // wheels[i] and the later loops pass over it.
        if (!copy) continue;
        copy->transform().setLocalPose(vl::Vec3::zero(), vl::Quat::identity());
        auto* renderer = copy->findInChildren<vl::Renderer>(false);
        record.blurredWheel = vl::refTo(renderer);
        if (renderer && targetMaterial) renderer->setSharedMaterial(targetMaterial);
    }
}

void Qelv_WheelBlur::DestroyRenderers() {
    // Destroys every child of this entity, recorded or not, so nothing else should be parented
    // here. The two lists are untouched; CreateRenderers clears them itself.
    for (auto* child : transform().children())
        world().destroy(child->entity());
}

void Qelv_WheelBlur::DestroyRenderersEditor() {
    // The loop walks its own copy of the child list, which immediate destruction cannot change
    // underneath it.
    const auto children = transform().children();
    for (auto* child : children)
        world().destroyImmediate(child->entity());
}

void Qelv_WheelBlur::Place(Wheel& record, vl::Vec3 at) {
    auto* renderer = record.blurredWheel.get();
    auto* wheel = record.wheelCollider.get();
    auto* root = CarController();
    if (!renderer || !wheel || !root) return;
    vl::Transform* parent = renderer->transform().parent();
    if (!parent) return;
    const float steer = wheel->WheelCollider() ? wheel->WheelCollider()->steerAngle() : 0;
    // Position and rotation are set afresh on each call, so the offset and camber added below do
    // not pile up from frame to frame.
    parent->setPositionAndRotation(at, root->transform().rotation() *
                                           vl::Quat::euler(record.wheelRPM * rotationSpeed, steer, 0));
    const vl::Vec3 forward = root->transform().forward();
    // The sign of local x picks the side. With the default offset, x 0.8 becomes 0.9 and -0.8
    // becomes -0.9, and camber is negated to mirror the tilt. An x of exactly 0 takes the second
    // branch.
    if (parent->localPosition().x > 0) {
        parent->setLocalPosition(parent->localPosition() + offset);
        parent->rotateAround(parent->position(), forward, wheel->camber);
        renderer->transform().setLocalRotation(vl::Quat::euler(0, 180, 90));
    } else {
        parent->setLocalPosition(parent->localPosition() - offset);
        parent->rotateAround(parent->position(), forward, -wheel->camber);
        renderer->transform().setLocalRotation(vl::Quat::euler(0, 0, 90));
    }
    renderer->transform().setLocalScale({scale, scale, scale});
}

void Qelv_WheelBlur::VehicleFrame() {
    const float dt = world().clock().deltaTime();
    for (std::size_t i = 0; i < wheelBlurRenderers.size(); ++i) {
        auto& record = wheelBlurRenderers[i];
        auto* renderer = record.blurredWheel.get();
        auto* wheel = record.wheelCollider.get();
        if (!renderer || !wheel) continue;
        auto* model = wheel->wheelModel.get();
        const float rpm = wheel->WheelCollider() ? wheel->WheelCollider()->rpm() : 0;
        // rpm * 6 is degrees per second (360 / 60), and a fifth of that is accumulated. At 600 rpm
        // and a 0.02 s frame this adds 14.4, which Place scales by rotationSpeed 0.25 to a turn of
        // 3.6 degrees.
        record.wheelRPM += dt * rpm * 6 / 5;
        // The absolute value makes reverse blur like forward. At 1000 rpm the target is 0.5; dt
        // 0.02 times smoothness 20 gives a step of 0.4, so intensity 0 becomes 0.2. Clamping the
        // step stops a long frame from overshooting, but the target itself passes 1 above 2000
        // rpm.
        blurIntensity[i] =
            vl::math::lerp(blurIntensity[i], std::fabs(rpm / 2000), vl::math::clamp01(dt * smoothness));
        renderer->material()->setFloat(blurProperty, blurIntensity[i]);
        Place(record, model ? model->transform().position() : wheel->transform().position());
    }
}

void Qelv_WheelBlur::Reload() {
    for (auto& record : wheelBlurRenderers) {
        auto* renderer = record.blurredWheel.get();
        auto* wheel = record.wheelCollider.get();
        if (!renderer || !wheel) continue;
        renderer->material()->setFloat(blurProperty, 0);
        auto* model = wheel->wheelModel.get();
        Place(record, model ? model->transform().position() : wheel->transform().position());
    }
}

void Qelv_WheelBlur::Toggle() {
    for (auto& record : wheelBlurRenderers) {
        auto* wheel = record.wheelCollider.get();
        if (!wheel) continue;
        auto* model = wheel->wheelModel.get();
        Place(record, model ? Qelv_GetBounds::GetBoundsCenter(*model) : wheel->transform().position());
    }
}
