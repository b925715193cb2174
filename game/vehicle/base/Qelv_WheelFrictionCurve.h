#pragma once
// A tyre friction curve: force factor rising to the extremum, then falling to the asymptote,
// scaled by stiffness.
struct Qelv_WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;
};
