#pragma once
// The world's navigation step: moves every active NavAgent once per fixed step, after the
// physics world (nav::install puts it after the physics system), in the order they became
// active.
#include "engine/core/World.h"

#include <memory>
#include <utility>
#include <vector>

class dtObstacleAvoidanceQuery;

namespace vl {

class NavAgent;

class NavSystem : public WorldSystem {
public:
    NavSystem();
    ~NavSystem() override;

    // The world's navigation system, installed on first use.
    static NavSystem& of(World& world);

    void add(NavAgent& agent);
    void remove(NavAgent& agent);
    const std::vector<NavAgent*>& agents() const { return agents_; }

    // One navigation step of `dt` seconds (the world calls it; tests and benchmarks may too).
    void step(float dt);
    void onFixedStep(World&, float fixedDt) override { step(fixedDt); }

private:
    struct FreeAvoidance {
        void operator()(dtObstacleAvoidanceQuery* q) const;
    };
    std::vector<NavAgent*> agents_;
    std::vector<std::pair<float, NavAgent*>> byX_;
    std::unique_ptr<dtObstacleAvoidanceQuery, FreeAvoidance> avoidance_;
};

} // namespace vl
