#pragma once
// Bullet's own ray-cast vehicle with the sedan's mass and wheel layout, in a world of its own,
// as the reference for what one car's physics step costs.
#include <memory>

class ReferenceVehicles {
public:
    explicit ReferenceVehicles(int cars);
    ~ReferenceVehicles();
    // One 0.02 s step of every car at full throttle.
    void step();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
