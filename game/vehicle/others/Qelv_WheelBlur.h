#pragma once
// Blurred copies of the wheels that fade in with wheel speed: one copy of the settings' wheel
// blur template per active wheel, placed at the wheel model each frame with the blur intensity
// in its material's "_BlurIntensity". Registers in the vehicle's add-on holder.
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <memory>
#include <vector>

class Qelv_WheelCollider;

class Qelv_WheelBlur : public Qelv_Component {
public:
    struct Wheel {
        vl::Ref<vl::Renderer> blurredWheel;
        vl::Ref<Qelv_WheelCollider> wheelCollider;
        float wheelRPM = 0; // accumulated spin angle, degrees
    };

    std::vector<Wheel> wheelBlurRenderers;
    std::shared_ptr<vl::Material> targetMaterial;
    vl::Vec3 offset{0.1f, 0, 0};
    float scale = 0.06f;
    float rotationSpeed = 0.25f;
    std::vector<float> blurIntensity;
    float smoothness = 20;

    void CreateRenderers();
    void DestroyRenderers();
    void DestroyRenderersEditor();
    void Reload() override;
    // Places the copies at the centre of each wheel model's bounds.
    void Toggle();
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onFirstFrame() override { CreateRenderers(); }

private:
    // Steps 4 to 6 of the frame: the copy at `at`, turned by the wheel's spin and steering.
    void Place(Wheel& record, vl::Vec3 at);
};
