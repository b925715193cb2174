#pragma once
// Torque handed from one drivetrain stage to the next, in newton-metres.
class Qelv_Output {
public:
    float NM = 0;
};
