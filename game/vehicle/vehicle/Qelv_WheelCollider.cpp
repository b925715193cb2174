/*
 * Drives one wheel through the physics step: torque requests gathered since the last step are
 * reduced by the pending cuts, handed to the physics wheel and cleared. The ground contact is read
 * next, and the friction entry it selects shapes the curves, skidmarks and skid sound. Because
 * torque is applied before the contact is read, the cuts work with the slip smoothed in the
 * previous step. Torques and cuts must be requested anew for every step. The visible model is
 * posed separately, once per frame, from the physics wheel's state.
 */
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/audio/Qelv_AudioSource.h"
#include "game/vehicle/base/Qelv_GetBounds.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/skidmarks/Qelv_SkidmarksManager.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

using vl::Vec3;
using vl::math::clamp;
using vl::math::clamp01;

// Only a successful search is cached, so a missing physics wheel is looked for again on the next
// call. The result can be null and callers have to check it.
vl::Wheel* Qelv_WheelCollider::WheelCollider() {
    if (auto* w = _wheelCollider.get()) return w;
    auto* found = get<vl::Wheel>();
    if (found) _wheelCollider = vl::refTo(found);
    return found;
}

// The torque and cut setters ask this first, so requests made while the physics wheel is off are
// dropped instead of piling up until it is switched on.
bool Qelv_WheelCollider::PhysicsEnabled() {
    auto* w = WheelCollider();
    return w && w->isActiveAndEnabled();
}

// isGrounded keeps its last value while the physics wheel is disabled, because the step returns
// early; hence the second test.
bool Qelv_WheelCollider::GroundedAndEnabled() {
    return PhysicsEnabled() && isGrounded;
}

Vec3 Qelv_WheelCollider::LocalPositionInRoot() {
    auto* root = CarController();
    // Without a vehicle root the position relative to the direct parent stands in for it.
    if (!root) return transform().localPosition();
    return root->transform().inverseTransformPoint(transform().position());
}

// Requests add up until the next physics step, so several sources can drive the same wheel.
void Qelv_WheelCollider::AddMotorTorque(float torque) {
    if (PhysicsEnabled()) motorTorque += torque;
}

void Qelv_WheelCollider::AddBrakeTorque(float torque) {
    if (PhysicsEnabled()) brakeTorque += torque;
}

void Qelv_WheelCollider::AddHandbrakeTorque(float torque) {
    if (!PhysicsEnabled()) return;
    brakeTorque += torque;
    // Frictions later turns this into lost side grip. A torque of 500 adds 0.5, and 1000 or more
    // adds 1.
    handbrakeInput += clamp01(torque / 1000.0f);
}

// Unlike the torques, a cut replaces the previous one: the last value set before the step counts.
void Qelv_WheelCollider::CutTractionESP(float value) {
    if (PhysicsEnabled()) cutTractionESP = value;
}
void Qelv_WheelCollider::CutTractionTCS(float value) {
    if (PhysicsEnabled()) cutTractionTCS = value;
}
void Qelv_WheelCollider::CutBrakeABS(float value) {
    if (PhysicsEnabled()) cutBrakeABS = value;
}

void Qelv_WheelCollider::ApplySteering(float angle) {
    auto* w = WheelCollider();
    if (!w || !w->isActiveAndEnabled()) return;
    if (angle == 0) {
        w->setSteerAngle(0);
        return;
    }
    // Ackermann: the inner wheel of the turn steers more than the outer one.
    const bool right = LocalPositionInRoot().x >= 0;
    // A positive angle turns right, so the right wheel is the inner one. An angle of 20 gives
    // about 23.1 on the inner wheel and 18.4 on the outer. A wheel at exactly x = 0 counts as
    // right.
    const bool inner = (angle > 0 && right) || (angle < 0 && !right);
    const float k = inner ? 25.906507f : 20.695452f;
    w->setSteerAngle(angle * (vl::math::pi / 180.0f) * 2.55f * k);
}

void Qelv_WheelCollider::SetFrictionCurvesForward(float extremumSlip, float extremumValue,
                                                  float asymptoteSlip, float asymptoteValue) {
    forwardFrictionCurve = {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, 0};
    // Drift computes from the _Def copy, so both have to change together. The stiffness of 0 is a
    // placeholder that Frictions overwrites before the curve reaches the physics wheel.
    forwardFrictionCurve_Def = forwardFrictionCurve;
}

void Qelv_WheelCollider::SetFrictionCurvesSideways(float extremumSlip, float extremumValue,
                                                   float asymptoteSlip, float asymptoteValue) {
    sidewaysFrictionCurve = {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, 0};
    sidewaysFrictionCurve_Def = sidewaysFrictionCurve;
}

void Qelv_WheelCollider::onCreated() {
    Qelv_Component::onCreated();
    if (!enabled()) return;
    if (!wheelModel) {
        world().log().error("Wheel model is not selected for " + name() + ". Disabling this wheelcollider.");
        setEnabled(false);
    }
}

// Does nothing unless the settings ask for it and both wheel and root exist. The wheel's mass
// follows the body's: a body of 1500 gives each wheel 60.
void Qelv_WheelCollider::ApplyFixedWheelSetup() {
    auto* settings = QelvSettings();
    auto* w = WheelCollider();
    auto* root = CarController();
    if (!settings || !settings->useFixedWheelColliders || !w || !root) return;
    if (auto* body = root->Rigid()) w->setMass(body->mass() / 25.0f);
    w->setVehicleSubsteps(5, 9, 6);
}

void Qelv_WheelCollider::onEnabled() {
    Qelv_Component::onEnabled();
    // Before the first frame this is left to onFirstFrame, which runs the same setup itself.
    if (started()) ApplyFixedWheelSetup();
}

void Qelv_WheelCollider::onFirstFrame() {
    ApplyFixedWheelSetup();
    if (auto* w = WheelCollider()) {
        // The _Def curves keep the wheel's starting values as a fixed base, so drift changes are
        // computed from them and do not build up step after step.
        forwardFrictionCurve = forwardFrictionCurve_Def = w->forwardFriction();
        sidewaysFrictionCurve = sidewaysFrictionCurve_Def = w->sidewaysFriction();
    }
    auto* root = CarController();
    if (root)
        skidAudioSource = vl::refTo(Qelv_AudioSource::NewAudioSource(root->entity(), "Skid Sound AudioSource",
                                                                     5, 50, 0, "", true, true, false));
    // The model turns about the centre of what it shows, so it gets a pivot there.
    if (auto* model = wheelModel.get()) {
        // The centre has to be measured before the model is moved under the pivot. From then on
        // wheelModel refers to the pivot, so posing code turns the pivot and the model follows.
        vl::Bounds b;
        const Vec3 centre =
            Qelv_GetBounds::TryGetBounds(*model, b) ? b.center : model->transform().position();
        auto& pivot = world().createEntity("Pivot_" + model->name(), model->parent());
        pivot.transform().setPositionAndRotation(centre, transform().rotation());
        model->setParent(&pivot, true);
        wheelModel = pivot.ref();
    }
}

void Qelv_WheelCollider::VehicleFrame() {
    if (!alignWheels) return;
    auto* model = wheelModel.get();
    if (!model) return;
    auto* w = WheelCollider();
    const bool on = w && w->isActiveAndEnabled();
    // The model is hidden while its physics wheel is off and shown again when it returns.
    if (model->activeSelf() != on) model->setActive(on);
    if (!on) return;
    // One revolution per minute is 360 / 60 = 6 degrees per second, so 600 rpm over 0.02 s turns
    // the model 72 degrees. Wrapping at 360 keeps the float from growing and losing precision.
    wheelRotation += w->rpm() * 6.0f * world().clock().deltaTime();
    wheelRotation = vl::math::repeat(wheelRotation, 360.0f);
    const Vec3 pos = w->worldCenter();
    // One pose write: the model's transform is not read back between the turn and the offset.
    const vl::Quat wheelFrame = transform().rotation();
    const bool left = LocalPositionInRoot().x < 0;
    // The sign is mirrored by side: a positive offset moves both wheels towards the middle of the
    // car when their right axes point to the car's right.
    const Vec3 shift = wheelFrame * Vec3::right() * (left ? offset : -offset);
    auto& t = model->transform();
    t.setPositionAndRotation(pos + shift, wheelFrame * vl::Quat::euler(wheelRotation, w->steerAngle(), 0));
    // These turns come on top of the pose just written. As that pose is rebuilt each frame, they
    // do not accumulate.
    if (camber != 0) t.rotateAround(t.position(), transform().forward(), left ? -camber : camber);
    if (caster != 0) t.rotateAround(t.position(), transform().right(), left ? -caster : caster);
}

void Qelv_WheelCollider::VehiclePhysicsStep() {
    auto* w = WheelCollider();
    if (!w || !w->isActiveAndEnabled()) return;
    const float dt = world().clock().fixedDeltaTime();

    // Motor torque after the aids' cuts.
    const float t0 = motorTorque;
    float t = t0;
    // The cut grows with side slip: torque 400, cut 0.5 and slip 0.4 remove 80 and leave 320.
    if (cutTractionESP != 0)
        t = std::max(t0 - std::max(0.0f, t0 * cutTractionESP * std::fabs(wheelSlipAmountSideways)), 0.0f);
    // Forward slip up to 0.05 is tolerated. Beyond it, torque 320 with slip 0.5 and cut 1 drops to
    // 160. When the wheel rolls backwards, negative torque is raised towards zero instead, so -300
    // becomes -150.
    if (cutTractionTCS != 0 && std::fabs(wheelSlipAmountForward) > 0.05f) {
        if (w->rpm() >= 0)
            t -= std::max(0.0f, std::fabs(wheelSlipAmountForward) * cutTractionTCS * t);
        else
            t = std::min(t + std::max(0.0f, std::fabs(wheelSlipAmountForward) * cutTractionTCS * -t), 0.0f);
    }
    // A cut may remove torque but not reverse it: 200 with slip 1.5 and cut 1 would come out as
    // -100 and is held at 0. Requests from -1 up to 0 also end as 0.
    float applied = t0 < -1 ? std::min(t, 0.0f) : std::max(t, 0.0f);
    // A NaN or infinite torque must not reach the physics wheel, where it could spread into the
    // body's motion.
    if (!std::isfinite(applied)) applied = 0;
    w->setMotorTorque(applied);
    // Used requests are cleared so they cannot act twice. handbrakeInput stays, because Frictions
    // still needs it in this step.
    cutTractionESP = cutTractionTCS = 0;
    motorTorque = 0;

    float b = brakeTorque;
    // A brake torque of 1000 with a cut of 0.4 leaves 600; a cut above 1 is caught by the floor at
    // 0 below.
    if (cutBrakeABS != 0) b -= std::max(0.0f, b * cutBrakeABS);
    b = std::max(b, 0.0f);
    if (!std::isfinite(b)) b = 0;
    w->setBrakeTorque(b);
    cutBrakeABS = 0;
    brakeTorque = 0;

    // One look-up of the world's ground materials serves the whole step.
    auto* materials = QelvGroundMaterials();
    // Frictions relies on the contact and ground index found here, so the order matters.
    DetectGround(*w, materials);
    Frictions(*w, dt, materials);
}

void Qelv_WheelCollider::DetectGround(vl::Wheel& w, const Qelv_GroundMaterials* materials) {
    vl::WheelHit hit;
    // Off the ground the wheel has no contact: nothing of the last one is kept past its step.
    isGrounded = w.groundHit(hit);
    wheelHit = hit;
    // Index 0 is the fallback entry whenever the contact gives no usable ground.
    if (!isGrounded || hit.point == Vec3::zero() || !hit.collider) {
        groundIndex = 0;
        return;
    }
    if (!materials || materials->frictions.empty()) {
        // The flag limits this to one message per wheel, as the test is reached on every grounded
        // step.
        if (!groundErrorReported_) {
            groundErrorReported_ = true;
            world().log().error("Qelv_GroundMaterials is missing or empty; " + name() +
                                " uses neutral ground friction.");
        }
        groundIndex = 0;
        return;
    }
    bool matched = false;
    // The scan runs to the end, so if two entries name the same material the later one wins.
    for (std::size_t i = 0; i < materials->frictions.size(); ++i)
        if (hit.material && materials->frictions[i].groundMaterial == hit.material->name) {
            groundIndex = static_cast<int>(i);
            matched = true;
        }
    if (matched) return;

    // No direct match: the ground may be a terrain, whose painted layer then decides the entry.
    // Each early return below leaves index 0 in place.
    groundIndex = 0;
    if (materials->terrainFrictions.empty()) return;
    // The scene's manager is kept while it lives rather than fetched from the world's state by
    // every wheel on every step.
    auto* scene = sceneManager_.get();
    if (!scene) {
        scene = Qelv_SceneManager::Instance();
        sceneManager_ = vl::refTo(scene);
    }
    if (!scene || !scene->terrainsInitialized) return;
    const auto* record = scene->TerrainOf(hit.collider);
    auto* terrain = record ? record->terrain.get() : nullptr;
    if (!terrain || !terrain->data() || terrain->alphamapWidth() <= 0 || terrain->alphamapHeight() <= 0)
        return;
    const auto& data = *terrain->data();
    for (const auto& tf : materials->terrainFrictions) {
        if (!hit.material || tf.groundMaterial != hit.material->name) continue;
        const Vec3 c = ConvertToSplatMapCoordinate(transform().position(), *terrain);
        // A wheel past the terrain's edge reads the edge texel.
        const int x = clamp(static_cast<int>(c.x), 0, terrain->alphamapWidth() - 1);
        const int z = clamp(static_cast<int>(c.z), 0, terrain->alphamapHeight() - 1);
        int layer = 0;
        // Weights are addressed row first, z before x. The last layer with a weight above zero is
        // kept, or layer 0 if none has one.
        for (int l = 0; l < record->mNumTextures; ++l)
            if (data.splatWeight(z, x, l) > 0) layer = l;
        // Both the layer and the index it maps to are range-checked, so an incomplete table falls
        // back to entry 0.
        groundIndex = layer < static_cast<int>(tf.splatmapIndexes.size())
                          ? tf.splatmapIndexes[static_cast<std::size_t>(layer)].index
                          : 0;
        if (groundIndex < 0 || groundIndex >= static_cast<int>(materials->frictions.size())) groundIndex = 0;
    }
}

Vec3 Qelv_WheelCollider::ConvertToSplatMapCoordinate(Vec3 position, const vl::Terrain& terrain) {
    return ConvertToSplatMapCoordinate(position, terrain.position(), terrain.size(), terrain.alphamapWidth(),
                                       terrain.alphamapHeight());
}

// Scales a world position to alphamap texels: with the terrain at x = -500, 1000 wide and 512
// texels across, x = 0 gives 256. A zero-sized axis gives 0 instead of dividing by zero. The
// result is not clamped, which is left to the caller.
Vec3 Qelv_WheelCollider::ConvertToSplatMapCoordinate(Vec3 position, Vec3 terrainPosition, Vec3 terrainSize,
                                                     int alphamapWidth, int alphamapHeight) {
    Vec3 out;
    out.x = terrainSize.x != 0 ? (position.x - terrainPosition.x) / terrainSize.x * alphamapWidth : 0.0f;
    out.z = terrainSize.z != 0 ? (position.z - terrainPosition.z) / terrainSize.z * alphamapHeight : 0.0f;
    return out;
}

void Qelv_WheelCollider::Frictions(vl::Wheel& w, float dt, const Qelv_GroundMaterials* materials) {
    // Slip is smoothed to keep single-step spikes out of the aids and the sound. At dt = 0.02 the
    // factor is 0.2, so a slip jumping from 0 to 1 reads 0.2, then 0.36; from dt = 0.1 on it
    // follows at once.
    const float k = clamp01(dt * 10.0f);
    if (isGrounded) {
        wheelSlipAmountForward = vl::math::lerp(wheelSlipAmountForward, wheelHit.forwardSlip, k);
        wheelSlipAmountSideways = vl::math::lerp(wheelSlipAmountSideways, wheelHit.sidewaysSlip, k);
        totalSlip =
            vl::math::lerp(totalSlip, std::fabs(wheelHit.forwardSlip) + std::fabs(wheelHit.sidewaysSlip), k);
    } else {
        wheelSlipAmountForward = vl::math::lerp(wheelSlipAmountForward, 0.0f, k);
        wheelSlipAmountSideways = vl::math::lerp(wheelSlipAmountSideways, 0.0f, k);
        totalSlip = vl::math::lerp(totalSlip, 0.0f, k);
    }
    const auto& f = materials ? materials->FrictionsAt(groundIndex) : Qelv_GroundMaterials::Neutral();
    isSkidding = totalSlip >= f.slip;
    auto* axle = connectedAxle.get();
    const float traction = axle ? axle->tractionHelpedSidewaysStiffness : 1.0f;
    forwardFrictionCurve.stiffness = f.forwardStiffness;
    // A full handbrake input of 1 takes a fifth of the side grip: stiffness 1 becomes 0.8, and 0.4
    // on a deflated wheel with the default multiplier.
    sidewaysFrictionCurve.stiffness = f.sidewaysStiffness * (1.0f - handbrakeInput / 5.0f) * traction;
    handbrakeInput = 0;
    if (deflated) {
        // Multiplying in place is fine because both stiffnesses are set afresh from the ground
        // entry in each step.
        forwardFrictionCurve.stiffness *= deflatedStiffnessMultiplier;
        sidewaysFrictionCurve.stiffness *= deflatedStiffnessMultiplier;
    }
    // Has to come before the curves are handed to the physics wheel, or its changes would arrive a
    // step late.
    if (driftMode) Drift(dt);
    w.setForwardFriction(forwardFrictionCurve);
    w.setSidewaysFriction(sidewaysFrictionCurve);
    w.setWheelDampingRate(f.damp);

    if (drawSkid)
        Skidmarks(dt, f.slip);
    else
        lastSkidmark = -1;
    SkidSound(f.slip, f.groundSound, f.volume);
    // The change in contact force since the last step: 3000 followed by 4500 gives 1500. An
    // airborne wheel has a force of 0, so a landing counts in full.
    bumpForce = wheelHit.force - oldForce;
    oldForce = wheelHit.force;
}

void Qelv_WheelCollider::Drift(float dt) {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    if (!body) return;
    const Vec3 v = transform().inverseTransformDirection(body->velocity());
    // Tracks sideways speed squared: 10 m/s aims at 100 / 50 = 2, and one step of 0.02 s moves a
    // tenth of the way, from 0 to 0.2. Positive forward slip then adds half its size, and that
    // carries into the next step.
    sqrVel = vl::math::lerp(sqrVel, v.x * v.x / 50.0f, clamp01(dt * 5.0f));
    if (wheelHit.forwardSlip > 0) sqrVel += std::fabs(wheelHit.forwardSlip) * 0.5f;
    const float lo = minForwardStiffnessForDrift, hi = maxForwardStiffnessForDrift;
    // Negative z is the rear. With both base values at 1 and sqrVel 0.4, a rear wheel gets peak
    // 0.75 (0.6 clamped) and asymptote 1.25 (1.4 clamped), while a front wheel gets 0.375 for
    // both, since its lower limit is halved.
    if (LocalPositionInRoot().z < 0) {
        forwardFrictionCurve.extremumValue = clamp(forwardFrictionCurve_Def.extremumValue - sqrVel, lo, hi);
        forwardFrictionCurve.asymptoteValue = clamp(forwardFrictionCurve_Def.asymptoteValue + sqrVel, lo, hi);
    } else {
        forwardFrictionCurve.extremumValue =
            clamp(forwardFrictionCurve_Def.extremumValue - 2 * sqrVel, 0.5f * lo, hi);
        forwardFrictionCurve.asymptoteValue =
            clamp(forwardFrictionCurve_Def.asymptoteValue - 2 * sqrVel, 0.5f * lo, hi);
    }
    // The limits are named for stiffness but bound the curve's values; the stiffness set in
    // Frictions is left alone.
    sidewaysFrictionCurve.extremumValue = clamp(sidewaysFrictionCurve_Def.extremumValue - sqrVel,
                                                minSidewaysStiffnessForDrift, maxSidewaysStiffnessForDrift);
    sidewaysFrictionCurve.asymptoteValue = clamp(sidewaysFrictionCurve_Def.asymptoteValue - sqrVel,
                                                 minSidewaysStiffnessForDrift, maxSidewaysStiffnessForDrift);
}

void Qelv_WheelCollider::Skidmarks(float dt, float slipThreshold) {
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    const Vec3 velocity = body ? body->velocity() : Vec3::zero();
    // Moves the mark ahead by one step of body motion: 20 m/s at 0.02 s shifts it 0.4 m.
    const Vec3 p = wheelHit.point + velocity * dt;
    if (totalSlip > slipThreshold && velocity.length() > 0.1f && isGrounded &&
        wheelHit.normal != Vec3::zero() && wheelHit.point != Vec3::zero() && p != Vec3::zero() &&
        p.length() > 0.1f) {
        auto* skids = Qelv_SkidmarksManager::Instance();
        lastSkidmark = skids ? skids->AddSkidMark(p, wheelHit.normal, totalSlip - slipThreshold, width,
                                                  lastSkidmark, groundIndex, &lastSkidGroundIndex)
                             : -1;
    } else {
        // Dropping the index means the next mark does not refer back to one from before the gap.
        lastSkidmark = -1;
    }
}

void Qelv_WheelCollider::SkidSound(float slipThreshold, const std::string& sound, float volume) {
    auto* source = skidAudioSource.get();
    if (!source) return;
    if (totalSlip > slipThreshold) {
        // The clip is looked up when the ground's sound changes, and again while the source has
        // none although a sound is named.
        if (skidClip != sound || (!source->clip && !sound.empty())) {
            skidClip = sound;
            source->clip = sound.empty() ? nullptr : vl::Audio::of(world()).clip(sound);
        }
        skidVolume = volume;
        if (!source->isPlaying() && source->clip) source->play();
        auto* root = CarController();
        auto* body = root ? root->Rigid() : nullptr;
        if (body && body->velocity().length() > 0.1f) {
            // Slip 0.75 over a threshold of 0.5 at volume 0.8 plays at 0.2. The pitch is read from
            // the volume just set, here 0.96, so volume must come first.
            source->setVolume(skidVolume * clamp01(totalSlip - slipThreshold));
            source->setPitch(1.0f - 0.2f * clamp01(source->volume()));
        } else {
            source->setVolume(0);
            source->setPitch(1);
        }
    } else {
        source->setVolume(0);
        source->setPitch(1);
        if (source->volume() <= 0.05f && source->isPlaying()) source->stop();
    }
}

void Qelv_WheelCollider::Deflate() {
    auto* w = WheelCollider();
    if (!w || !w->isActiveAndEnabled() || deflated) return;
    deflated = true;
    // -1 means no radius saved yet. Saving it once keeps later punctures from shrinking the wheel
    // further: 0.35 becomes 0.28 each time with the default multiplier.
    if (defRadius == -1) defRadius = w->radius();
    w->setRadius(deflatedRadiusMultiplier * defRadius);
    auto* root = CarController();
    if (!root) return;
    // A random sideways push of up to 25 either way, given as an acceleration so that heavy and
    // light cars react alike.
    if (auto* body = root->Rigid())
        body->addForceAtPosition(transform().right() * (world().random().range(-1.0f, 1.0f) * 25.0f),
                                 transform().position(), vl::PushMode::Acceleration);
    root->OnWheelDeflated();
}

// Only the radius needs restoring here; grip returns by itself in the next Frictions call, which
// reads the flag.
void Qelv_WheelCollider::Inflate() {
    auto* w = WheelCollider();
    if (!w || !w->isActiveAndEnabled() || !deflated) return;
    deflated = false;
    if (defRadius != -1) w->setRadius(defRadius);
    if (auto* root = CarController()) root->OnWheelInflated();
}

void Qelv_WheelCollider::AlignWheel() {
    auto* w = WheelCollider();
    auto* model = wheelModel.get();
    if (!w || !w->isActiveAndEnabled() || !model) return;
    auto* root = CarController();
    const float scaleY = root ? root->transform().lossyScale().y : 1.0f;
    vl::Bounds b;
    const Vec3 centre = Qelv_GetBounds::TryGetBounds(*model, b) ? b.center : model->transform().position();
    // Places the wheel above the model's centre by the unused part of the suspension travel:
    // distance 0.2, scale 1 and target 0.5 raise it by 0.1.
    transform().setPosition(centre + transform().up() * (w->suspensionDistance() * scaleY *
                                                         (1.0f - w->suspensionSpring().targetPosition)));
    const float extent = Qelv_GetBounds::MaxBoundsExtent(*model);
    // The extent is divided by the vehicle's scale to get an unscaled radius, so 0.7 at scale 2
    // gives 0.35. Without usable bounds the old radius stays.
    if (extent > 0 && scaleY != 0) w->setRadius(extent / scaleY);
}

// Clears the running state only: deflation, the saved radius and the friction curves survive.
void Qelv_WheelCollider::Reload() {
    cutTractionESP = cutTractionTCS = cutBrakeABS = 0;
    bumpForce = oldForce = 0;
    wheelRotation = 0;
    motorTorque = brakeTorque = steerInput = handbrakeInput = 0;
    lastSkidmark = -1;
    wheelSlipAmountForward = wheelSlipAmountSideways = totalSlip = 0;
    skidVolume = 0;
}
