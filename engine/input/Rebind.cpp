/*
 * Carries a started rebind, frame by frame, to one of two ends: the override is applied, or the
 * cancel control stops it.
 */
#include "engine/input/Rebind.h"

namespace vl {

void RebindOperation::cancel() {
    if (!running()) return;
    cancelled_ = true;
    auto keep = shared_from_this();
    if (onCancel_) onCancel_(*this);
}

void RebindOperation::poll(const InputDevices& devices) {
    if (!running()) return;
    if (!armed_) {
        armed_ = true;
        return;
    }
    auto control = firstActuatedControl(devices, expected_);
    if (!control) return;
    if (*control == cancelPath_) {
        cancel();
        return;
    }
    selected_ = *control;
    completed_ = true;
    // Keeps the operation alive if a callback drops the last other pointer to it.
    auto keep = shared_from_this();
    action_->applyBindingOverride(index_, selected_);
    if (onComplete_) onComplete_(*this);
}

} // namespace vl
