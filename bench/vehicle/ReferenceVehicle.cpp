/*
 * Builds a Bullet world with a static ground plane and a grid of identical four-wheeled cars, then
 * drives them. Everything is made once in the Impl constructor; each step() puts engine force on
 * the rear wheels and advances the world by one fixed step. The cars share one collision shape and
 * one ray caster, but each has its own motion state, body and vehicle.
 */
#include "ReferenceVehicle.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

// Bullet keeps raw pointers to what it is given, so member order matters: the world is declared
// after the dispatcher, broadphase, solver and configuration it uses, and is destroyed before
// them.
struct ReferenceVehicles::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape groundShape{btVector3(0, 1, 0), 0};
    std::unique_ptr<btRigidBody> ground;
    btBoxShape bodyShape{btVector3(0.9f, 0.4f, 2.3f)};
    btCompoundShape compound;
    btVehicleRaycaster* raycaster = nullptr;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    std::unique_ptr<btDefaultVehicleRaycaster> caster;

    explicit Impl(int cars) {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground = std::make_unique<btRigidBody>(0, nullptr, &groundShape);
        world.addRigidBody(ground.get());
        btTransform shift;
        shift.setIdentity();
        shift.setOrigin(btVector3(0, 0.75f - 0.55f, 0)); // body box above the centre of mass
        compound.addChildShape(shift, &bodyShape);
        caster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        const float mass = 1400;
        btVector3 inertia;
        compound.calculateLocalInertia(mass, inertia);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 45000.0f / (mass / 4);
        tuning.m_suspensionDamping = 4500.0f / (mass / 4);
        tuning.m_suspensionCompression = tuning.m_suspensionDamping;
        tuning.m_frictionSlip = 1.0f;
        tuning.m_maxSuspensionTravelCm = 20;
        const int side = 10;
        for (int i = 0; i < cars; ++i) {
            btTransform start;
            start.setIdentity();
            // Rows of ten, 10 m apart: car 23 starts at x = 30, z = 20.
            start.setOrigin(
                btVector3(static_cast<float>(i % side) * 10.0f, 0.6f, static_cast<float>(i / side) * 10.0f));
            states.push_back(std::make_unique<btDefaultMotionState>(start));
            auto body = std::make_unique<btRigidBody>(mass, states.back().get(), &compound, inertia);
            // A sleeping body would drop out of the simulated work.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), caster.get());
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                const bool front = w < 2;
                const float x = (w % 2 == 0) ? -0.78f : 0.78f;
                const float z = front ? 1.35f : -1.35f;
                // The mount starts 0.5 m above the ground (0.6 - 0.1), while rest length plus
                // radius reach 0.53 m, so the springs begin pressed by 0.03 m.
                vehicle->addWheel(btVector3(x, 0.45f - 0.55f, z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                  0.2f, 0.33f, tuning, front);
            }
            world.addVehicle(vehicle.get());
            bodies.push_back(std::move(body));
            vehicles.push_back(std::move(vehicle));
        }
    }
    // Vehicles and bodies are declared after the world and so destroyed before it; they must leave
    // it here first.
    ~Impl() {
        for (auto& v : vehicles)
            world.removeVehicle(v.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
};

ReferenceVehicles::ReferenceVehicles(int cars) : impl_(std::make_unique<Impl>(cars)) {}
ReferenceVehicles::~ReferenceVehicles() = default;

void ReferenceVehicles::step() {
    for (auto& v : impl_->vehicles) {
        // Wheels 2 and 3 are the rear pair, added with front false.
        v->applyEngineForce(1500, 2);
        v->applyEngineForce(1500, 3);
    }
    impl_->world.stepSimulation(0.02f, 1, 0.02f);
}
