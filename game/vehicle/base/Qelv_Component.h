#pragma once
// Base of every vehicle sub-component: finds its vehicle root in its parents, registers into
// the root's slot for its type, and reloads when enabled or disabled. The root runs the
// sub-components' frame and physics steps itself, in the fixed order of VehicleStepOrder(), so
// that a vehicle steps the same way whatever order its parts were created in.
#include "engine/core/Component.h"
#include "game/vehicle/interface/IQelv_Component.h"
#include "game/vehicle/settings/Qelv_GroundMaterials.h"
#include "game/vehicle/settings/Qelv_Settings.h"

class Qelv_CarController;

// Stages of a vehicle step; lower runs first.
enum class Qelv_StepOrder : int {
    Input = 0,
    PreEngine = 5,
    Engine = 10,
    Clutch = 20,
    Gearbox = 30,
    Differential = 40,
    Axle = 50,
    Stability = 60,
    AddOn = 65,
    Wheel = 70,
    AeroDynamics = 80,
    Other = 100,
};

class Qelv_Component : public vl::Component, public IQelv_Component {
public:
    // The world's copies, looked up on each use (the world keeps them loaded once).
    Qelv_Settings* QelvSettings();
    Qelv_GroundMaterials* QelvGroundMaterials();
    // The owning root; searched in the parents (inactive included) when not yet known.
    Qelv_CarController* CarController();
    void SetCarController(Qelv_CarController* carController);

    void Initialize(Qelv_CarController* connectedCarController) override;
    void Register(Qelv_CarController* carController, IQelv_Component* component);
    void CheckOnEnableDisable();

    // The type's reload operation (on enable and disable).
    virtual void Reload() {}

    // Steps the root runs for this part.
    virtual Qelv_StepOrder VehicleStepOrder() const { return Qelv_StepOrder::Other; }
    virtual void VehicleFrame() {}
    virtual void VehiclePhysicsStep() {}

protected:
    // Puts this part into the root's slot for its type; false makes the part disable itself
    // (an axle without an axle holder, an add-on without an add-on holder).
    virtual bool RegisterSlot(Qelv_CarController& /*root*/) { return true; }
    // Parts that may live outside a vehicle (the trailer attacher) return false.
    virtual bool NeedsCarController() const { return true; }

    void onCreated() override;
    void onEnabled() override { CheckOnEnableDisable(); }
    void onDisabled() override { CheckOnEnableDisable(); }

private:
    vl::Ref<Qelv_CarController> _carController;
};
