/*
 * Fills a customization record in one call, storing each argument as passed, with no conversion or
 * range check.
 */
#include "game/vehicle/customization/Qelv_CustomizationData.h"

// Arguments go by position, and long runs share a type, so two swapped floats or switches still
// compile; keep callers in step with this order. The list below follows a different order from the
// parameters, which is harmless because each member reads only its own parameter. In each pair the
// name outside the parentheses is the member and the one inside is the parameter.
Qelv_CustomizationData::Qelv_CustomizationData(
    bool initialized, bool counterSteering, bool steeringLimiter, bool ABS, bool ESP, bool TCS, bool SH,
    float suspensionDistanceFront, float suspensionDistanceRear, float suspensionSpringForceFront,
    float suspensionSpringForceRear, float suspensionDamperFront, float suspensionDamperRear,
    float suspensionTargetFront, float suspensionTargetRear, float cambersFront, float cambersRear,
    float gearShiftingThreshold, float clutchThreshold, bool NOS, bool revLimiter, bool automaticTransmission,
    vl::Color headlightColor, vl::Color wheelSmokeColor)
    : initialized(initialized), suspensionDistanceFront(suspensionDistanceFront),
      suspensionDistanceRear(suspensionDistanceRear), suspensionSpringForceFront(suspensionSpringForceFront),
      suspensionSpringForceRear(suspensionSpringForceRear), suspensionDamperFront(suspensionDamperFront),
      suspensionDamperRear(suspensionDamperRear), suspensionTargetFront(suspensionTargetFront),
      suspensionTargetRear(suspensionTargetRear), cambersFront(cambersFront), cambersRear(cambersRear),
      gearShiftingThreshold(gearShiftingThreshold), clutchThreshold(clutchThreshold),
      counterSteering(counterSteering), steeringLimiter(steeringLimiter), ABS(ABS), ESP(ESP), TCS(TCS),
      SH(SH), NOS(NOS), revLimiter(revLimiter), automaticTransmission(automaticTransmission),
      headlightColor(headlightColor), wheelSmokeColor(wheelSmokeColor) {}
