/*
 * Each setter reads the current readouts, changes one part and writes the full set back, so the
 * other values survive.
 */
#include "engine/physics/ScriptedWheel.h"

namespace vl {

void ScriptedWheel::setRpm(float rpm) {
    // Revolutions per minute to rad/s: 60 rpm is stored as about 6.283.
    setReadouts(rpm * 2.0f * 3.14159265358979f / 60.0f, isGrounded(), hit(), suspensionExtension());
}

void ScriptedWheel::setSlips(float forward, float sideways) {
    WheelHit h = hit();
    h.forwardSlip = forward;
    h.sidewaysSlip = sideways;
    // Setting a slip also grounds the wheel, as force and material do; rpm and extension leave
    // grounding alone.
    setScriptedReadouts(true, h);
}

void ScriptedWheel::setForce(float newtons) {
    WheelHit h = hit();
    h.force = newtons;
    setScriptedReadouts(true, h);
}

void ScriptedWheel::setMaterial(PhysicsMaterialPtr material) {
    WheelHit h = hit();
    h.material = std::move(material);
    setScriptedReadouts(true, h);
}

void ScriptedWheel::setExtension(float metres) {
    setReadouts(angularSpeed(), isGrounded(), hit(), metres);
}

void ScriptedWheel::capture() {
    WheelInputs in = inputs();
    // The recorded flag is the wheel's actual active state, replacing the one in the inputs.
    in.enabled = isActiveAndEnabled();
    history_.push_back(in);
}

void ScriptedWheel::setScriptedReadouts(bool grounded, const WheelHit& h) {
    setReadouts(angularSpeed(), grounded, h, suspensionExtension());
}

} // namespace vl
