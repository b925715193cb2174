#pragma once
// The world's clock: frame delta (scaled and unscaled), fixed step, time scale, game and
// real time. The world advances it; nothing else moves it.
#include "engine/time/DateTime.h"
#include "engine/time/TimeSource.h"

#include <cstdint>
#include <memory>

namespace vl {

class Clock {
public:
    explicit Clock(std::shared_ptr<TimeSource> source = std::make_shared<SystemTimeSource>());

    // Frame delta in seconds, scaled by the time scale. Inside a physics step it reads as the
    // fixed step, so code that runs in both places can use one value.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float seconds);
    float timeScale() const { return timeScale_; }
    // 0 pauses the game clock, physics steps and scaled delayed calls.
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // A long frame (a hitch) advances game time by at most this much.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

    // Game time since start (scaled); inside a physics step, the time of that step.
    float time() const { return static_cast<float>(timeAsDouble()); }
    double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeAsDouble() const { return unscaledTime_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    // Real seconds since the clock was made, from the time source.
    float realtimeSinceStartup() const { return static_cast<float>(realSeconds()); }
    double realSeconds() const { return source_->realSeconds() - realStart_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    DateTime utcNow() const { return {source_->utcTicks()}; }
    DateTime now() const { return {source_->utcTicks() + source_->localOffsetTicks()}; }

    TimeSource& source() { return *source_; }
    void setSource(std::shared_ptr<TimeSource> source);

    // Driven by the world.
    // Starts a frame of `unscaledDt` seconds; returns how many fixed steps it holds.
    int beginFrame(float unscaledDt);
    void beginFixedStep();
    void endFixedStep();

private:
    std::shared_ptr<TimeSource> source_;
    double realStart_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    double accumulator_ = 0;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

} // namespace vl
