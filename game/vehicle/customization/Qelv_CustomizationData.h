#pragma once
// The tuning record of a loadout: suspension, camber and light and smoke colours as set in the
// garage, plus driving-aid choices that are stored and carried but read by nothing. Its JSON
// keys are the field names in declaration order; missing keys keep the defaults.
#include "engine/math/Color.h"
#include "engine/store/Json.h"

class Qelv_CustomizationData {
public:
    bool initialized = false;
    float suspensionDistanceFront = 0.2f;
    float suspensionDistanceRear = 0.2f;
    float suspensionSpringForceFront = 55000;
    float suspensionSpringForceRear = 55000;
    float suspensionDamperFront = 3500;
    float suspensionDamperRear = 3500;
    float suspensionTargetFront = 0.5f;
    float suspensionTargetRear = 0.5f;
    float cambersFront = 0;
    float cambersRear = 0;
    float gearShiftingThreshold = 0.8f;
    float clutchThreshold = 0.1f;
    bool counterSteering = true;
    bool steeringLimiter = true;
    bool ABS = false;
    bool ESP = false;
    bool TCS = false;
    bool SH = false;
    bool NOS = false;
    bool revLimiter = false;
    bool automaticTransmission = false;
    vl::Color headlightColor{1, 1, 1, 1};
    vl::Color wheelSmokeColor{1, 1, 1, 1};

    Qelv_CustomizationData() = default;
    // All 24 values, in the order the garage's tools pass them.
    Qelv_CustomizationData(bool initialized, bool counterSteering, bool steeringLimiter, bool ABS, bool ESP,
                           bool TCS, bool SH, float suspensionDistanceFront, float suspensionDistanceRear,
                           float suspensionSpringForceFront, float suspensionSpringForceRear,
                           float suspensionDamperFront, float suspensionDamperRear,
                           float suspensionTargetFront, float suspensionTargetRear, float cambersFront,
                           float cambersRear, float gearShiftingThreshold, float clutchThreshold, bool NOS,
                           bool revLimiter, bool automaticTransmission, vl::Color headlightColor,
                           vl::Color wheelSmokeColor);
};

VL_JSON_RECORD(Qelv_CustomizationData, initialized, suspensionDistanceFront, suspensionDistanceRear,
               suspensionSpringForceFront, suspensionSpringForceRear, suspensionDamperFront,
               suspensionDamperRear, suspensionTargetFront, suspensionTargetRear, cambersFront, cambersRear,
               gearShiftingThreshold, clutchThreshold, counterSteering, steeringLimiter, ABS, ESP, TCS, SH,
               NOS, revLimiter, automaticTransmission, headlightColor, wheelSmokeColor)
