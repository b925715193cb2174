#pragma once
// The car's interior: a steering wheel turned smoothly with the steering, rpm and speed dials
// (with optional texts), and interior lights lit with the low-beam headlights. Registers in the
// vehicle's add-on holder.
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/render/Light.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_Visual_Dashboard : public Qelv_Component {
public:
    enum class SteeringWheelRotateAround { XAxis = 0, YAxis = 1, ZAxis = 2 };
    enum class RotateAround { X = 0, Y = 1, Z = 2 };

    struct RPMDial {
        vl::Ref<vl::Entity> dial;
        float multiplier = 0.05f;
        RotateAround rotateAround = RotateAround::Z;
        vl::Quat dialOrgRotation = vl::Quat::identity();
        vl::Ref<vl::ui::Label> text;
        // Turns the dial by −multiplier × value degrees and writes the value with no decimals.
        void Update(float value);
    };

    struct InteriorLight {
        vl::Ref<vl::Light> lightSource;
        float intensity = 1;
        vl::LightRenderMode renderMode = vl::LightRenderMode::Auto;
        void Update(bool on);
    };

    vl::Ref<vl::Entity> steeringWheel;
    vl::Quat orgSteeringWheelRot = vl::Quat::identity();
    SteeringWheelRotateAround steeringWheelRotateAround = SteeringWheelRotateAround::ZAxis;
    float steeringAngleMultiplier = 3;
    float steeringAngleSmoother = 5;
    RPMDial rPMDial, speedDial;
    std::vector<InteriorLight> interiorLights;

    void Reload() override {}
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onFirstFrame() override;

private:
    void SteeringWheel();
    // The rest pose is taken once, from the first frame, unless one was set: a wheel whose rest
    // pose is the identity would otherwise be captured again while turned, and drift.
    bool steeringWheelCaptured_ = false;
};
