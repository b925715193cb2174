#pragma once
// Surface properties shared by colliders. Materials are compared by identity: two colliders
// stand on "the same ground" when they hold the same shared_ptr, whatever the values.
#include <memory>
#include <string>

namespace vl {

struct PhysicsMaterial {
    // How two materials' values are combined at a contact; the larger mode of the two wins
    // (Average < Minimum < Multiply < Maximum).
    enum class Combine { Average, Minimum, Multiply, Maximum };

    std::string name;
    float dynamicFriction = 0.6f; // Coulomb coefficient while sliding
    float staticFriction = 0.6f;  // kept for data; the solver uses one coefficient (dynamic)
    float bounciness = 0.0f;      // restitution 0..1
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;

    static std::shared_ptr<PhysicsMaterial> make(std::string name, float friction = 0.6f,
                                                 float bounciness = 0.0f) {
        auto m = std::make_shared<PhysicsMaterial>();
        m->name = std::move(name);
        m->dynamicFriction = m->staticFriction = friction;
        m->bounciness = bounciness;
        return m;
    }
};

using PhysicsMaterialPtr = std::shared_ptr<PhysicsMaterial>;

// Combines two values by the stronger of the two modes.
float combineMaterialValue(float a, PhysicsMaterial::Combine ma, float b, PhysicsMaterial::Combine mb);

} // namespace vl
