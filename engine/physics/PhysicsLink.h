#pragma once
// The tie between a physics component and the physics world that simulates it. Copies of a
// component (templates, deep copies) start untied: the copy registers afresh when enabled.
#include <memory>

namespace vl {

class PhysicsWorld;

namespace detail {
struct BodyState;
struct ColliderState;
struct WheelState;
struct JointState;
} // namespace detail

template <class State> struct PhysicsLink {
    std::weak_ptr<PhysicsWorld> world;
    State* state = nullptr; // owned by the physics world

    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
    PhysicsWorld* get() const { return world.lock().get(); }
    void reset() {
        world.reset();
        state = nullptr;
    }
};

} // namespace vl
