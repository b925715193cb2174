/*
 * Assembles the drivable sedan from entities and components each time the template is
 * instantiated. Build works outward from the root: rigid body and colliders, visible body,
 * drivetrain, axles with their wheels, driving aids, then AddEffects and the garage. The constants
 * below tie these parts together, since mass, axle positions and centre of mass decide the spring
 * rates, and the sag also decides where the wheel models stand. Torque passes by events from
 * engine to clutch to gearbox to differential, which is connected to the rear axle and so can only
 * be linked once that axle exists.
 */
#include "game/content/SedanTemplate.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Wheel.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/content/ContentMeshes.h"
#include "game/content/EffectTemplates.h"
#include "game/content/SedanGarage.h"
#include "game/vehicle/audio/Qelv_Audio.h"
#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/damage/Qelv_Particles.h"
#include "game/vehicle/inputs/Qelv_Input.h"
#include "game/vehicle/lights/Qelv_Light.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/others/Qelv_Exhaust.h"
#include "game/vehicle/others/Qelv_Exhausts.h"
#include "game/vehicle/others/Qelv_Limiter.h"
#include "game/vehicle/others/Qelv_Nos.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Clutch.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

namespace {
constexpr float kMass = 1400;
constexpr float kWheelRadius = 0.33f;
constexpr float kHalfTrack = 0.78f;
constexpr float kFrontZ = 1.35f, kRearZ = -1.35f;
// Height of the wheel mounts above the root. At rest the hub hangs 0.11 m lower, at 0.34 m, so the
// 0.33 m tyre ends 1 cm above the root's own level.
constexpr float kMountY = 0.45f;
constexpr float kComZ = 0.1f; // centre of mass ahead of the body's middle
// Suspension: 220 mm of travel with the spring free at full extension, and each spring rated so
// that its corner sinks 110 mm under the car's weight: the car rests at mid-travel, 110 mm
// each way, and each corner bounces at sqrt(g / sag) / 2π = 1.5 Hz.
constexpr float kTravel = 0.22f, kSag = 0.11f;
// Fraction of critical damping. Below 1 the body overshoots a little and settles instead of
// creeping back.
constexpr float kDampingRatio = 0.35f;
constexpr float kGravity = 9.81f;
// Anti-roll bars (N per full travel of difference): with the springs, about 3.5° of roll per g.
constexpr float kAntiRollFront = 1000, kAntiRollRear = 1000;

// The weight on one wheel of the axle at z.
float cornerLoad(float axleZ) {
    // Moments about the other axle give this axle's share of the weight, so the axle nearer the
    // centre of mass carries more. Front: |0.1 + 1.35| / 2.7 is 0.537 of 13734 N, halved to about
    // 3688 N per wheel; each rear wheel gets about 3179 N, and the four add up to the whole
    // weight.
    const float otherZ = axleZ > 0 ? kRearZ : kFrontZ;
    return kMass * kGravity * std::fabs(kComZ - otherZ) / (kFrontZ - kRearZ) / 2;
}

// Derives stiffness and damping from the load, so both axles sag equally although the front
// carries more. A front corner needs 3688 N / 0.11 m, about 33500 N/m; critical damping for its
// 376 kg is about 7100 N·s/m, and 35 % of that is about 2485. Changes to mass, sag or centre of
// mass carry through without retuning.
vl::SuspensionSpring springFor(float axleZ) {
    const float load = cornerLoad(axleZ);
    const float rate = load / kSag;
    const float cornerMass = load / kGravity;
    return {rate, kDampingRatio * 2 * std::sqrt(rate * cornerMass), 1.0f};
}

// The new entity starts unrotated in its parent's frame; callers that need another heading, such
// as the rear lamps and the exhaust, turn it afterwards.
vl::Entity& child(vl::Entity& parent, const char* name, vl::Vec3 local = {}) {
    auto& e = parent.world().createEntity(name, &parent);
    e.transform().setLocalPose(local, vl::Quat::identity());
    return e;
}

// Makes two entities per wheel: the physical one under the axle and its model under the separate
// models branch, linked through wheelModel. The axle's z is passed in although the axle already
// stands there, because it selects the spring and places the model.
Qelv_WheelCollider& makeWheel(vl::Entity& axle, vl::Entity& models, const char* name, const char* modelName,
                              float x, float axleZ, const std::shared_ptr<vl::Mesh>& tyre,
                              const std::shared_ptr<vl::Material>& rubber) {
    auto& e = child(axle, name, {x, 0, 0});
    auto& wheel = e.add<vl::Wheel>();
    wheel.setRadius(kWheelRadius);
    wheel.setMass(kMass / 25.0f);
    wheel.setSuspensionDistance(kTravel);
    wheel.setSuspensionSpring(springFor(axleZ));
    wheel.setForceAppPointDistance(0.15f);
    // The first number of each curve is the slip at which grip peaks, 0.15 forward and 0.2
    // sideways. The stability thresholds in Build are tuned to the forward peak, so change them
    // together.
    wheel.setForwardFriction({0.15f, 1.0f, 0.6f, 0.75f, 1.0f});
    wheel.setSidewaysFriction({0.2f, 1.0f, 0.6f, 0.75f, 1.0f});
    auto& model = child(models, modelName);
    // The models branch does not inherit the axle's offset, so height and z are added here. The
    // height is 0.45 - (0.22 - 0.11) = 0.34 m, where the loaded spring comes to rest, so the model
    // starts where the wheel will settle.
    model.transform().setLocalPosition(e.transform().localPosition() +
                                       vl::Vec3{0, kMountY - (kTravel - kSag), axleZ});
    ContentMeshes::Show(model, tyre, rubber);
    auto& w = e.add<Qelv_WheelCollider>();
    w.wheelModel = model.ref();
    w.width = 0.225f;
    return w;
}

// Both axles brake, but only the front steers and only the rear takes the handbrake and the
// reduced brake multiplier. Nothing here marks an axle as driven: that follows from the
// differential's connectedAxle, set in Build.
Qelv_Axle& makeAxle(vl::Entity& holder, vl::Entity& models, const char* name, float z, bool front,
                    const std::shared_ptr<vl::Mesh>& tyre, const std::shared_ptr<vl::Material>& rubber) {
    auto& e = child(holder, name, {0, kMountY, z});
    auto& axle = e.add<Qelv_Axle>();
    auto& l = makeWheel(e, models, "WheelCollider_L", front ? "Wheel_FL" : "Wheel_RL", -kHalfTrack, z, tyre,
                        rubber);
    auto& r =
        makeWheel(e, models, "WheelCollider_R", front ? "Wheel_FR" : "Wheel_RR", kHalfTrack, z, tyre, rubber);
    axle.leftWheelCollider = vl::refTo(&l);
    axle.rightWheelCollider = vl::refTo(&r);
    axle.leftWheelModel = l.wheelModel;
    axle.rightWheelModel = r.wheelModel;
    axle.antirollForce = front ? kAntiRollFront : kAntiRollRear;
    axle.maxBrakeTorque = 3200;
    if (front) {
        axle.isSteer = true;
        axle.isBrake = true;
        axle.maxSteerAngle = 35;
    } else {
        axle.isBrake = true;
        axle.isHandbrake = true;
        axle.brakeMultiplier = 0.65f;
    }
    return axle;
}
// A lamp: a light with a small glowing box of its own material, facing along `facing`.
void lamp(vl::Entity& lights, const char* name, Qelv_Light::LightType type, vl::Vec3 at, vl::Color color,
          float intensity, bool backwards) {
    auto& e = child(lights, name, at);
    if (backwards) e.transform().setLocalRotation(vl::Quat::euler(0, 180, 0));
    auto& light = e.add<vl::Light>();
    light.type = vl::LightType::Spot;
    light.color = color;
    // The light and the glare below start dark; the brightness for the lit state is kept in the
    // Qelv_Light instead.
    light.intensity = 0;
    light.range = type == Qelv_Light::LightType::Headlight_LowBeam ? 40.0f : 6.0f;
    light.spotAngle = 70;
    // The lamp's name is part of the material's name, which gives each lamp its own material, so
    // one can glow while its twin stays dark. The base colour is 40 % of the light's, so a red of
    // 1 becomes 0.4 and an unlit lamp still shows its tint.
    auto glow = ContentMeshes::Paint(std::string("Sedan Lamp ") + name,
                                     {color.r * 0.4f, color.g * 0.4f, color.b * 0.4f, 1});
    auto& shape = child(e, "Lamp");
    ContentMeshes::Show(shape, ContentMeshes::Boxes("Sedan Lamp", {{{0, 0, 0}, {0.28f, 0.12f, 0.04f}}}),
                        glow);
    auto& l = e.add<Qelv_Light>();
    l.lightType = type;
    l.intensity = intensity;
    l.emissiveRenderer = vl::refTo(shape.get<vl::Renderer>());
    l.emissiveColor = color;
    e.add<vl::Glare>().intensity = 0;
}
} // namespace

void SedanTemplate::AddEffects(vl::Entity& root, vl::Entity& models) {
    (void)models;
    auto& audio = child(root, "Qelv_Audio").add<Qelv_Audio>();
    audio.Reset();

    auto& lightsEntity = child(root, "Qelv_Lights");
    lightsEntity.add<Qelv_Lights>();
    using T = Qelv_Light::LightType;
    const vl::Color white{1, 0.96f, 0.86f, 1}, red{1, 0.05f, 0.03f, 1}, amber{1, 0.55f, 0.05f, 1};
    // The painted body ends at 2.25 m and a lamp box is 0.04 m deep, so a centre at 2.27 m sets
    // its back flush against the body. Moving the body's ends means moving these too.
    const float front = 2.27f, back = -2.27f, y = 0.85f;
    lamp(lightsEntity, "Headlight_L", T::Headlight_LowBeam, {-0.55f, y, front}, white, 2, false);
    lamp(lightsEntity, "Headlight_R", T::Headlight_LowBeam, {0.55f, y, front}, white, 2, false);
    lamp(lightsEntity, "Brakelight_L", T::Brakelight, {-0.6f, y, back}, red, 1, true);
    lamp(lightsEntity, "Brakelight_R", T::Brakelight, {0.6f, y, back}, red, 1, true);
    lamp(lightsEntity, "Reverselight", T::Reverselight, {0.25f, y - 0.1f, back}, white, 1, true);
    lamp(lightsEntity, "Indicator_FL", T::IndicatorLeftLight, {-0.75f, y - 0.1f, front}, amber, 1, false);
    lamp(lightsEntity, "Indicator_FR", T::IndicatorRightLight, {0.75f, y - 0.1f, front}, amber, 1, false);
    lamp(lightsEntity, "Indicator_RL", T::IndicatorLeftLight, {-0.75f, y - 0.1f, back}, amber, 1, true);
    lamp(lightsEntity, "Indicator_RR", T::IndicatorRightLight, {0.75f, y - 0.1f, back}, amber, 1, true);

    auto& damage = child(root, "Qelv_Damage").add<Qelv_Damage>();
    damage.saveName = "Sedan";
    auto& particles = child(root, "Qelv_Particles").add<Qelv_Particles>();
    particles.Reset();

    auto& exhausts = child(root, "Qelv_Exhausts");
    exhausts.add<Qelv_Exhausts>();
    auto& pipe = child(exhausts, "Exhaust", {0.5f, 0.35f, back});
    pipe.transform().setLocalRotation(vl::Quat::euler(0, 180, 0));
    auto& smoke = pipe.add<vl::Particles>();
    smoke.startColor = {0.55f, 0.55f, 0.58f, 0.5f};
    smoke.startLifetime = 1.2f;
    smoke.coneAngle = 12;
    smoke.emissionEnabled = false;
    // The flame gets an entity of its own because the pipe already carries the smoke's particles.
    // With 60 particles a second living 0.1 s, about six are alive at once, reaching some 0.3 m at
    // speed 3. Smoke, flame and flame light all start switched off.
    auto& flameEntity = child(pipe, "Flame");
    auto& flame = flameEntity.add<vl::Particles>();
    flame.startColor = {1, 0, 0, 1};
    flame.startLifetime = 0.1f;
    flame.startSpeed = 3;
    flame.startSize = 0.2f;
    flame.rateOverTime = 60;
    flame.emissionEnabled = false;
    auto& flameLight = child(flameEntity, "Flame Light").add<vl::Light>();
    flameLight.intensity = 0;
    flameLight.range = 3;
    auto& exhaust = pipe.add<Qelv_Exhaust>();
    exhaust.flame = vl::refTo(&flame);
    exhaust.flameOnCutOff = true;
}

// Only stores the factory under the path; no car exists until the world instantiates it. The
// effect templates are registered alongside, so whoever registers the sedan need not do it
// separately.
void SedanTemplate::Register(vl::World& world) {
    EffectTemplates::Register(world);
    world.templates().add(std::string(path), &SedanTemplate::Build);
}

void SedanTemplate::Build(vl::Entity& root) {
    auto& body = root.add<vl::RigidBody>();
    body.setMass(kMass);
    body.setDrag(0.01f);
    body.setAngularDrag(0.1f);
    body.setMaxAngularVelocity(6);
    // Spans 0.35 to 1.15 m in height, leaving clearance below for the suspension to move. The
    // cabin box starts exactly at 1.15 m, so a change to the height here has to be matched there.
    auto& shell = root.add<vl::BoxShape>(vl::Vec3{1.8f, 0.8f, 4.6f});
    shell.setCenter({0, 0.75f, 0});
    // The cabin on top: on its side or roof the car rests there instead of rolling back.
    child(root, "Cabin").add<vl::BoxShape>(vl::Vec3{1.5f, 0.6f, 2.4f}).setCenter({0, 1.45f, -0.2f});
    root.add<Qelv_CarController>();

    auto& models = child(root, "Models");
    // what the car looks like: a red body with a dark cabin over the collider's boxes
    const auto bodyPaint = ContentMeshes::Paint("Sedan Paint", {0.78f, 0.1f, 0.08f, 1});
    ContentMeshes::Show(
        child(models, "Body"),
        ContentMeshes::Boxes("Sedan Body", {{{0, 0.78f, 0}, {1.6f, 0.5f, 4.5f}, vl::Color::white()},
                                            {{0, 0.62f, 2.22f}, {1.5f, 0.2f, 0.12f}, vl::Color::gray()},
                                            {{0, 0.62f, -2.22f}, {1.5f, 0.2f, 0.12f}, vl::Color::gray()}}),
        bodyPaint);
    ContentMeshes::Show(
        child(models, "Cabin"),
        ContentMeshes::Boxes("Sedan Cabin", {{{0, 1.3f, -0.25f}, {1.4f, 0.55f, 2.3f}, vl::Color::white()}}),
        ContentMeshes::Paint("Sedan Glass", {0.12f, 0.16f, 0.22f, 1}));

    auto& engine = child(root, "Qelv_Engine").add<Qelv_Engine>();
    engine.minEngineRPM = 800;
    engine.maxEngineRPM = 7000;
    engine.maximumTorqueAsNM = 300;
    engine.maxTorqueAtRPM = 4500;
    // Comes after the rev range and the torque peak are set, so that a curve drawn from them uses
    // the sedan's values and not the defaults.
    engine.CreateNMCurve();
    engine.engineInertia = 0.15f;

    auto& clutch = child(root, "Qelv_Clutch").add<Qelv_Clutch>();
    clutch.engageRPM = 1200;

    auto& gearbox = child(root, "Qelv_Gearbox").add<Qelv_Gearbox>();
    gearbox.InitGears(6);
    // The gap between the two shift points guards against hunting. An upshift divides the revs by
    // the step between the two ratios, so from 6200 the engine stays above 3000 as long as that
    // step is below about 2.07.
    gearbox.shiftUpRPM = 6200;
    gearbox.shiftDownRPM = 3000;
    gearbox.shiftingTime = 0.25f;

    auto& differential = child(root, "Qelv_Differential").add<Qelv_Differential>();
    differential.differentialType = Qelv_DifferentialType::Limited;
    differential.finalDriveRatio = 3.73f;

    auto& holderEntity = child(root, "Qelv_Axles");
    holderEntity.add<Qelv_Axles>();
    // One mesh and one material serve all four wheels. The 0.225 m width repeats the one makeWheel
    // gives the wheel collider, so tyre and collider agree only if both are changed.
    const auto tyre = ContentMeshes::CylinderX("Tyre", kWheelRadius, 0.225f);
    const auto rubber = ContentMeshes::Paint("Tyre Rubber", {0.12f, 0.12f, 0.13f, 1});
    makeAxle(holderEntity, models, "Qelv_Axle_Front", kFrontZ, true, tyre, rubber);
    auto& rear = makeAxle(holderEntity, models, "Qelv_Axle_Rear", kRearZ, false, tyre, rubber);
    // This link makes the car rear-wheel driven; the front axle's reference is not needed and is
    // dropped.
    differential.connectedAxle = vl::refTo(&rear);

    // The torque chain: engine -> clutch -> gearbox -> differential.
    engine.outputEvent.AddListener(clutch, [&clutch](Qelv_Output& o) { clutch.ReceiveOutput(o); });
    // The listeners capture their receivers by reference, so each component must stay alive and in
    // place for as long as the stage before it can send.
    clutch.outputEvent.AddListener(gearbox, [&gearbox](Qelv_Output& o) { gearbox.ReceiveOutput(o); });
    gearbox.outputEvent.AddListener(differential,
                                    [&differential](Qelv_Output& o) { differential.ReceiveOutput(o); });

    child(root, "Qelv_Input").add<Qelv_Input>();
    // Aids tuned to the tyres' peak slip (0.15), so they hold the tyre near its best grip.
    auto& stability = child(root, "Qelv_Stability").add<Qelv_Stability>();
    stability.engageTCSThreshold = 0.15f;
    stability.engageABSThreshold = 0.2f;
    stability.ABSIntensity = 0.6f;
    auto& aeroEntity = child(root, "Qelv_AeroDynamics");
    // Uses the same kComZ as cornerLoad. With a different value here the springs would be rated
    // for another weight split, and front and rear would no longer sag by the same 110 mm.
    child(aeroEntity, "COM", {0, 0.55f, kComZ});
    auto& aero = aeroEntity.add<Qelv_AeroDynamics>();
    aero.downForce = 5;
    aero.airResistance = 10;
    aero.wheelResistance = 10;

    auto& addons = child(root, "Qelv_OtherAddons");
    addons.add<Qelv_OtherAddons>();
    child(addons, "Qelv_Nos").add<Qelv_Nos>();
    AddEffects(root, models);

    // The garage gets the very material shown on the Body model, so recolouring it changes the car
    // itself.
    SedanGarage::Build(root, bodyPaint);
}
