/*
 * Plain value record that input sources write and vehicles read, shared by pointer between its
 * holders.
 */
#pragma once
// One set of driver inputs (throttle, brake, steer, handbrake, clutch, nitrous, look).
#include "engine/math/Vec2.h"

class Qelv_Inputs {
public:
    float throttleInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float handbrakeInput = 0;
    float clutchInput = 0;
    float nosInput = 0;
    vl::Vec2 mouseInput;

    Qelv_Inputs() = default;
    Qelv_Inputs(float throttle, float brake, float steer, float handbrake, float clutch, float nos,
                float mouseX, float mouseY)
        : throttleInput(throttle), brakeInput(brake), steerInput(steer), handbrakeInput(handbrake),
          clutchInput(clutch), nosInput(nos), mouseInput{mouseX, mouseY} {}
    // Overwrites the object in place, so everyone holding a pointer to this record sees the
    // defaults.
    void Clear() { *this = Qelv_Inputs(); }
};
