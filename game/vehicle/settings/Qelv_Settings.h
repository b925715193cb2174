/*
 * Holds the tunable data of the vehicle code as plain public fields with in-class defaults, plus
 * the JSON records that name those fields for storage. Components read the fields directly, while
 * the driving preset is reached through SelectedBehaviorType, which combines overrideBehavior,
 * behaviorSelectedIndex and behaviorTypes. Instance hands out a pointer to the world's shared
 * copy, so a change made through it is seen by each later reader in that world. Both Instance and
 * SelectedBehaviorType can return null, and callers have to test for it.
 */
#pragma once
// The vehicle package's settings asset ("Qelv_Settings"): physics-step and start-up switches,
// input choices, layer names, light options, part templates and clips by name, and the driving
// behaviour presets. Each world loads its own mutable copy once (the game changes the selected
// preset at run time).
#include "game/vehicle/settings/Qelv_Curve.h"
#include "game/vehicle/vehicle/Qelv_DifferentialType.h"

#include <string>
#include <vector>

class Qelv_Settings {
public:
    // The numbers are written out so that reordering the names or inserting a new one does not
    // shift the existing values.
    enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };

    // One driving preset. Flags and curves are copied onto a vehicle; each minimum/maximum pair
    // clamps the vehicle's own value into that range.
    struct BehaviorType {
        // The initializers here describe a complete preset, so a default-constructed BehaviorType
        // already has a steering curve and friction values.
        std::string behaviorName = "New Behavior";
        bool ABS = true, ESP = true, TCS = true;
        bool steeringHelper = true, tractionHelper = true;
        bool angularDragHelper = false;
        bool driftMode = false;
        bool driftAngleLimiter = false;
        float driftAngleLimit = 30;
        float driftAngleCorrectionFactor = 3;
        // Speed in km/h to a steer-input factor (1 at standstill). The input multiplies the
        // steer input by it, so it is a factor, not an angle.
        Qelv_Curve steeringCurve = DefaultSteeringCurve();
        // Separate from steeringCurve: this is one constant, while the curve's factor depends on
        // speed. With the default curve, full steer input at 100 km/h is cut to 11 / 40 = 0.275.
        float steeringSensitivity = 1;
        bool counterSteering = true;
        bool limitSteering = true;
        Qelv_DifferentialType differentialType = Qelv_DifferentialType::Open;
        // With these defaults a vehicle value of 0.3 is raised to 0.5, 0.8 stays as it is and 1.2
        // is lowered to 1. Keep each minimum at or below its maximum, since a clamp has no
        // meaningful result otherwise.
        float counterSteeringMinimum = 0.5f, counterSteeringMaximum = 1;
        float steeringSpeedMinimum = 0.5f, steeringSpeedMaximum = 1;
        float steeringHelperStrengthMinimum = 0.1f, steeringHelperStrengthMaximum = 1;
        float tractionHelperStrengthMinimum = 0.1f, tractionHelperStrengthMaximum = 1;
        float angularDrag = 0.1f;
        float angularDragHelperMinimum = 0.1f, angularDragHelperMaximum = 1;
        // Has no maximum partner, so the preset sets a lower bound only: a vehicle value of 500
        // would rise to 1000, while 5000 is not limited by anything here.
        float antiRollMinimum = 1000;
        float gearShiftingThreshold = 0.8f;
        float gearShiftingDelayMinimum = 0.15f, gearShiftingDelayMaximum = 0.5f;
        // Each group gives two points of a tyre friction curve: the peak (extremum) and the level
        // it falls to at higher slip (asymptote). Here the force factor peaks at 1 at slip 0.4 and
        // drops to 0.5 at slip 0.8. The extremum slip must stay below the asymptote slip for the
        // curve to keep that shape.
        float forwardExtremumSlip_F = 0.4f, forwardExtremumValue_F = 1, forwardAsymptoteSlip_F = 0.8f,
              forwardAsymptoteValue_F = 0.5f;
        // Peaks slightly lower than the _F group, 0.95 against 1, and reaches its asymptote
        // sooner, at slip 0.75 instead of 0.8.
        float forwardExtremumSlip_R = 0.4f, forwardExtremumValue_R = 0.95f, forwardAsymptoteSlip_R = 0.75f,
              forwardAsymptoteValue_R = 0.5f;
        // The sideways fall-off is much shorter than the forward one: from the peak at slip 0.4 to
        // the asymptote at 0.5, a span of 0.1 against 0.4.
        float sidewaysExtremumSlip_F = 0.4f, sidewaysExtremumValue_F = 1, sidewaysAsymptoteSlip_F = 0.5f,
              sidewaysAsymptoteValue_F = 0.75f;
        // In the sideways direction the _R group has the higher factors, 1.05 and 0.8 against 1
        // and 0.75, so changing one group alone shifts the balance between the two.
        float sidewaysExtremumSlip_R = 0.4f, sidewaysExtremumValue_R = 1.05f, sidewaysAsymptoteSlip_R = 0.5f,
              sidewaysAsymptoteValue_R = 0.8f;

        // The five-key shape (0, 40) (50, 20) (100, 11) (150, 6) (200, 5) scaled to 1 at standstill.
        static Qelv_Curve DefaultSteeringCurve();
    };

    bool multithreading = true;
    // Zero-based index into behaviorTypes. The default 0 selects nothing while that list is empty,
    // and SelectedBehaviorType then returns null.
    int behaviorSelectedIndex = 0;
    // Each override switch is stored apart from the value it goes with, so turning a switch off
    // does not lose the configured value.
    bool overrideFPS = true;
    bool overrideFixedTimeStep = true;
    // A step of 0.02 s means 50 physics steps a second; halving it doubles the number of steps.
    float fixedTimeStep = 0.02f;
    bool overrideAutoSyncTransforms = true;
    bool autoSyncTransforms = true;
    float maxAngularVelocity = 6;
    int maxFPS = 60;
    // When false, SelectedBehaviorType returns null whatever the index says. The index is kept, so
    // switching back on restores the same preset.
    bool overrideBehavior = true;
    // SelectedBehaviorType returns a pointer into this vector, so adding or removing presets can
    // leave an earlier result dangling. Fetch the preset again after changing the list.
    std::vector<BehaviorType> behaviorTypes;
    bool useFixedWheelColliders = true;
    bool autoReset = true;
    bool useTelemetry = false;
    bool useInputDebugger = false;
    bool useNewInputSystem = true;
    bool autoSaveLoadInputRebind = true;
    MobileController mobileController = MobileController::TouchScreen;
    bool mobileControllerEnabled = false;
    float gyroSensitivity = 2.5f;
    bool setLayers = true;
    std::string QelvLayer = "Qelv_Vehicle";
    std::string QelvWheelColliderLayer = "Qelv_WheelCollider";
    std::string QelvDetachablePartLayer = "Qelv_DetachablePart";
    std::string QelvPropLayer = "Qelv_Prop";
    // Vertex lights cost less than per-pixel lights but light surfaces more coarsely. Of these
    // five switches only the headlight one defaults to false.
    bool useHeadLightsAsVertexLights = false;
    bool useBrakeLightsAsVertexLights = true;
    bool useReverseLightsAsVertexLights = true;
    bool useIndicatorLightsAsVertexLights = true;
    bool useOtherLightsAsVertexLights = true;
    // Templates, clips and other resources, by name.
    std::string headLights_Low, headLights_High, brakeLights, reverseLights, indicatorLights_L,
        indicatorLights_R, tailLights, lightBox;
    std::string QelvMainCamera, QelvHoodCamera, QelvWheelCamera, QelvCinematicCamera, QelvFixedCamera,
        QelvCanvas, QelvTelemetry;
    std::string audioMixer;
    std::string engineLowClipOn, engineLowClipOff, engineMedClipOn, engineMedClipOff, engineHighClipOn,
        engineHighClipOff, engineIdleClipOn, engineIdleClipOff, engineStartClip, reversingClip, windClip,
        brakeClip, wheelDeflateClip, wheelInflateClip, wheelFlatClip, indicatorClip, bumpClip, NOSClip,
        turboClip;
    std::vector<std::string> gearClips, crashClips;
    std::string blowoutClip;
    std::vector<std::string> exhaustFlameClips;
    // An empty name can stand for no template: the wheel blur component tests wheelBlur for this
    // before instantiating, and then leaves its wheels without a copy.
    std::string contactParticles, scratchParticles, wheelSparkleParticles, exhaustGas, skidmarksManager,
        wheelBlur, lensFlareData;
    // These flags are part of the JSON record as well, so removing one also means removing its
    // name from the list at the end.
    bool foldGeneralSettings = false, foldBehaviorSettings = false, foldControllerSettings = false,
         foldUISettings = false, foldWheelPhysics = false, foldOptimization = false,
         foldTagsAndLayers = false, foldExtensions = false, resourcesSettings = false;

    // The selected preset while presets are in force; null when they are off or the index lies
    // outside the list.
    BehaviorType* SelectedBehaviorType();

    // The current world's copy, loaded from the asset on first use; null (with one error) when
    // the asset is missing or malformed.
    static Qelv_Settings* Instance();
};

// Fields are listed by name, so a new or renamed field has to be changed here as well as in the
// struct. steeringCurve is stored as a list of keys through the Qelv_Curve functions.
VL_JSON_RECORD(Qelv_Settings::BehaviorType, behaviorName, ABS, ESP, TCS, steeringHelper, tractionHelper,
               angularDragHelper, driftMode, driftAngleLimiter, driftAngleLimit, driftAngleCorrectionFactor,
               steeringCurve, steeringSensitivity, counterSteering, limitSteering, differentialType,
               counterSteeringMinimum, counterSteeringMaximum, steeringSpeedMinimum, steeringSpeedMaximum,
               steeringHelperStrengthMinimum, steeringHelperStrengthMaximum, tractionHelperStrengthMinimum,
               tractionHelperStrengthMaximum, angularDrag, angularDragHelperMinimum, angularDragHelperMaximum,
               antiRollMinimum, gearShiftingThreshold, gearShiftingDelayMinimum, gearShiftingDelayMaximum,
               forwardExtremumSlip_F, forwardExtremumValue_F, forwardAsymptoteSlip_F, forwardAsymptoteValue_F,
               forwardExtremumSlip_R, forwardExtremumValue_R, forwardAsymptoteSlip_R, forwardAsymptoteValue_R,
               sidewaysExtremumSlip_F, sidewaysExtremumValue_F, sidewaysAsymptoteSlip_F,
               sidewaysAsymptoteValue_F, sidewaysExtremumSlip_R, sidewaysExtremumValue_R,
               sidewaysAsymptoteSlip_R, sidewaysAsymptoteValue_R)

VL_JSON_RECORD(Qelv_Settings, multithreading, behaviorSelectedIndex, overrideFPS, overrideFixedTimeStep,
               fixedTimeStep, overrideAutoSyncTransforms, autoSyncTransforms, maxAngularVelocity, maxFPS,
               overrideBehavior, behaviorTypes, useFixedWheelColliders, autoReset, useTelemetry,
               useInputDebugger, useNewInputSystem, autoSaveLoadInputRebind, mobileController,
               mobileControllerEnabled, gyroSensitivity, setLayers, QelvLayer, QelvWheelColliderLayer,
               QelvDetachablePartLayer, QelvPropLayer, useHeadLightsAsVertexLights,
               useBrakeLightsAsVertexLights, useReverseLightsAsVertexLights, useIndicatorLightsAsVertexLights,
               useOtherLightsAsVertexLights, headLights_Low, headLights_High, brakeLights, reverseLights,
               indicatorLights_L, indicatorLights_R, tailLights, lightBox, QelvMainCamera, QelvHoodCamera,
               QelvWheelCamera, QelvCinematicCamera, QelvFixedCamera, QelvCanvas, QelvTelemetry, audioMixer,
               engineLowClipOn, engineLowClipOff, engineMedClipOn, engineMedClipOff, engineHighClipOn,
               engineHighClipOff, engineIdleClipOn, engineIdleClipOff, engineStartClip, reversingClip,
               windClip, brakeClip, wheelDeflateClip, wheelInflateClip, wheelFlatClip, indicatorClip,
               bumpClip, NOSClip, turboClip, gearClips, crashClips, blowoutClip, exhaustFlameClips,
               contactParticles, scratchParticles, wheelSparkleParticles, exhaustGas, skidmarksManager,
               wheelBlur, lensFlareData, foldGeneralSettings, foldBehaviorSettings, foldControllerSettings,
               foldUISettings, foldWheelPhysics, foldOptimization, foldTagsAndLayers, foldExtensions,
               resourcesSettings)
