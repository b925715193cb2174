/*
 * Splits each frame's delta into scaled game time, unscaled time and whole fixed steps. The caller
 * runs beginFrame, then beginFixedStep and endFixedStep around each step it returned. Time too
 * short for a step stays in accumulator_ for later frames.
 */
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace vl {

Clock::Clock(std::shared_ptr<TimeSource> source) : source_(std::move(source)) {
    realStart_ = source_->realSeconds();
}

void Clock::setSource(std::shared_ptr<TimeSource> source) {
    const double elapsed = realSeconds();
    source_ = std::move(source);
    // With 12 s elapsed and a new source reading 100, the start becomes 88, so realSeconds() goes
    // on from 12.
    realStart_ = source_->realSeconds() - elapsed;
}

void Clock::setFixedDeltaTime(float seconds) {
    // A zero step would keep the loop in beginFrame from ending; NaN fails the comparison.
    if (seconds > 0.0001f && std::isfinite(seconds)) fixedDeltaTime_ = seconds;
}

int Clock::beginFrame(float unscaledDt) {
    if (!(unscaledDt >= 0) || !std::isfinite(unscaledDt)) unscaledDt = 0;
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDt;
    unscaledTime_ += unscaledDt;
    const float clamped = std::min(unscaledDt, maximumDeltaTime_);
    deltaTime_ = clamped * timeScale_;
    time_ += deltaTime_;
    // At scale 1 with 0.02 s steps, a 0.05 s frame gives 2 steps and carries about 0.01 s.
    accumulator_ += deltaTime_;
    // A tiny tolerance keeps 0.02 s frames from losing a step to rounding.
    const double step = fixedDeltaTime_;
    int steps = 0;
    while (accumulator_ + 1e-7 >= step) {
        accumulator_ -= step;
        ++steps;
    }
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

void Clock::beginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
}

void Clock::endFixedStep() {
    inFixedStep_ = false;
}

} // namespace vl
