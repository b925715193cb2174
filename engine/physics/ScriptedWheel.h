#pragma once
// A wheel whose readouts a test sets by hand, so that vehicle logic can be tested without the
// solver. The physics world never simulates it; it records what the game wrote to it at
// every physics step (or whenever capture() is called, when no physics system runs).
#include "engine/physics/Wheel.h"

#include <vector>

namespace vl {

class ScriptedWheel : public Copyable<ScriptedWheel, Wheel> {
public:
    bool scripted() const override { return true; }

    void setRpm(float rpm);
    void setGrounded(bool grounded) { setScriptedReadouts(grounded, hit()); }
    // Sets the hit and grounded = true (an empty collider is allowed).
    void setHit(const WheelHit& hit) { setScriptedReadouts(true, hit); }
    void setSlips(float forward, float sideways);
    void setForce(float newtons);
    void setMaterial(PhysicsMaterialPtr material);
    void setExtension(float metres);
    // Airborne: grounded false and the hit zeroed.
    void clearHit() { setScriptedReadouts(false, WheelHit{}); }

    // One record per captured step: the inputs as they stood then.
    const std::vector<WheelInputs>& history() const { return history_; }
    const WheelInputs& last() const { return history_.empty() ? inputs() : history_.back(); }
    void capture();
    void clearHistory() { history_.clear(); }

private:
    void setScriptedReadouts(bool grounded, const WheelHit& hit);
    std::vector<WheelInputs> history_;
};

} // namespace vl
