// Cost of one physics step per car: a box body on four of our ray-cast wheels on a flat
// heightfield, for 1, 10 and 100 cars; and the same cars on Bullet's own ray-cast vehicle as
// the reference. Counters: time per car per step, and the share of one core that 50 steps a
// second would take (percent). The cars drive circles (10 m/s, 8 degrees of steer) on a grid
// 80 m apart, so they stay awake and never meet.
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Builds the same field, cars and speed control twice, once on the engine's wheels and once on
// Bullet's vehicle, and times both through one shared loop. Each benchmark sets up its scene, runs
// 250 untimed steps, then hands its drive function to the timing helper, which also reads back the
// mean speed. The constants here feed both sides, so a change to one keeps the comparison even.
constexpr float dt = 0.02f;
constexpr float spacing = 80;
constexpr float mass = 1200;
constexpr float radius = 0.35f;
constexpr float travel = 0.3f;
constexpr float halfTrack = 0.8f, halfBase = 1.3f;
constexpr float steer = 8;
constexpr int fieldSamples = 65;
constexpr float fieldSize = 1000;

// Ten cars to a row: car 23 stands at x = -400 + 3 * 80 = -160, z = -400 + 2 * 80 = -240. Car 99
// lands at 320, 320, inside the field's edge at 500.
vl::Vec3 gridSpot(int i) {
    return {-400 + spacing * static_cast<float>(i % 10), 0, -400 + spacing * static_cast<float>(i / 10)};
}

// Runs the timed loop and reports the per-car figures from its own clock.
template <class F>
void measure(benchmark::State& state, int cars, F&& step, float averageSpeed(void*), void* ctx) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The max keeps the division defined if no iteration ran.
    const double perStep = seconds / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    // With 10 cars and 0.2 ms a step this gives 20 us per car, while the core share below covers
    // all the cars together: 0.0002 * 50 * 100 = 1 percent.
    state.counters["us_per_car"] = perStep * 1e6 / cars;
    state.counters["core_pct_50Hz"] = perStep * 50 * 100; // share of one core at 50 steps a second
    state.counters["speed_mps"] = averageSpeed(ctx);      // the cars are really driving
}

vl::WorldOptions quiet() {
    return vl::WorldOptions::scripted(std::make_shared<vl::ManualTimeSource>(), 1);
}

// Points at components made through the entities and frees nothing. Wheels 0 and 1 are the front
// pair, which steers; 2 and 3 are the rear pair, which drives.
struct OurCar {
    vl::RigidBody* body = nullptr;
    vl::Wheel* wheels[4] = {};
};

// The world is never ticked here; the loop steps its physics directly, so frame work stays out of
// the figure.
void BM_StepOurWheels(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    vl::World world(quiet());
    vl::physics::install(world);
    auto data =
        std::make_shared<vl::TerrainMap>(fieldSamples, fieldSamples, vl::Vec3{fieldSize, 10, fieldSize});
    vl::Entity& terrain = world.createEntity("Terrain");
    // Shifts the field by half its size so that it is centred on the origin, as the car grid
    // expects.
    terrain.transform().setPosition({-fieldSize / 2, 0, -fieldSize / 2});
    terrain.add<vl::HeightfieldCollider>(data);
    terrain.add<vl::Terrain>(data);

    std::vector<OurCar> cars(n);
    for (int i = 0; i < n; ++i) {
        vl::Entity& root = world.createEntity("Car");
        root.transform().setPosition(gridSpot(i) + vl::Vec3{0, 0.6f, 0});
        vl::Entity& shell = world.createEntity("Shell", &root);
        shell.transform().setLocalPosition({0, 0.2f, 0});
        shell.add<vl::BoxShape>(vl::Vec3{1.8f, 0.6f, 4});
        cars[i].body = &root.add<vl::RigidBody>();
        cars[i].body->setMass(mass);
        const vl::Vec3 mounts[4] = {{-halfTrack, 0, halfBase},
                                    {halfTrack, 0, halfBase},
                                    {-halfTrack, 0, -halfBase},
                                    {halfTrack, 0, -halfBase}};
        for (int w = 0; w < 4; ++w) {
            vl::Entity& we = world.createEntity("Wheel", &root);
            we.transform().setLocalPosition(mounts[w]);
            auto& wheel = we.add<vl::Wheel>();
            wheel.setRadius(radius);
            wheel.setSuspensionDistance(travel);
            wheel.setSuspensionSpring({35000, 4500, 0.6f});
            cars[i].wheels[w] = &wheel;
        }
    }
    vl::PhysicsWorld& pw = vl::physics::activeWorld(world);
    auto drive = [&] {
        for (auto& c : cars) {
            const float v = c.body->localVelocity().z;
            // Proportional speed control: at 9 m/s each rear wheel gets 300, and from standstill
            // the raw 3000 is cut to 600. Above 10 m/s the torque turns negative and slows the
            // car.
            const float torque = std::clamp((10 - v) * 300, -600.0f, 600.0f);
            c.wheels[0]->setSteerAngle(steer);
            c.wheels[1]->setSteerAngle(steer);
            c.wheels[2]->setMotorTorque(torque);
            c.wheels[3]->setMotorTorque(torque);
        }
        pw.step(dt);
    };
    // Five simulated seconds (250 * 0.02) pass before the clock starts.
    for (int i = 0; i < 250; ++i)
        drive(); // settle and get going
    measure(
        state, n, drive,
        [](void* p) {
            // The callback is a plain function pointer and cannot capture, so the list arrives as
            // void*; this cast must match the type of the pointer passed below.
            auto& list = *static_cast<std::vector<OurCar>*>(p);
            float sum = 0;
            for (auto& c : list)
                sum += c.body->velocity().length();
            return sum / static_cast<float>(list.size());
        },
        &cars);
}

// The reference: Bullet's ray-cast vehicle with the same chassis and wheel layout.
void BM_StepBulletVehicle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Bullet's world keeps raw pointers to these parts, so they are declared first and outlive it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
    dynamics.setGravity(btVector3(0, -9.81f, 0));

    // The shape reads this array in place, so it must live as long as the field.
    std::vector<float> heights(fieldSamples * fieldSamples, 0.0f);
    btHeightfieldTerrainShape field(fieldSamples, fieldSamples, heights.data(), 0.0f, 0.001f, 1, false);
    // 65 samples make 64 cells, each 1000 / 64 = 15.625 m wide.
    field.setLocalScaling(btVector3(fieldSize / (fieldSamples - 1), 1, fieldSize / (fieldSamples - 1)));
    // Bullet's vehicle only stands on rigid bodies: the field is a static one.
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &field);
    // Bullet centres a heightfield on the middle of its height range, here 0.0005, so this lift
    // puts the surface at y = 0.
    groundInfo.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.0005f, 0));
    btRigidBody ground(groundInfo);
    dynamics.addRigidBody(&ground);

    // Half extents: the same 1.8 by 0.6 by 4 m box as the other car's shell, raised by the same
    // 0.2 m.
    btBoxShape chassis(btVector3(0.9f, 0.3f, 2.0f));
    btCompoundShape compound;
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0)), &chassis);
    btVector3 inertia;
    compound.calculateLocalInertia(mass, inertia);
    btDefaultVehicleRaycaster caster(&dynamics);
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet multiplies the suspension force by the chassis mass, so 30 acts like 30 * 1200 =
    // 36000 N/m, close to the 35000 of the other car.
    tuning.m_suspensionStiffness = 30;
    tuning.m_suspensionDamping = 3.5f;
    tuning.m_suspensionCompression = 3.5f;
    tuning.m_frictionSlip = 1.2f;
    tuning.m_maxSuspensionTravelCm = travel * 100;
    tuning.m_maxSuspensionForce = 20000;

    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    for (int i = 0; i < n; ++i) {
        const vl::Vec3 p = gridSpot(i);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &compound, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, 0.6f, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        // A sleeping body would drop out of the simulation and make the step look cheaper.
        body->setActivationState(DISABLE_DEACTIVATION);
        dynamics.addRigidBody(body.get());
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &caster);
        vehicle->setCoordinateSystem(0, 1, 2);
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        for (int w = 0; w < 4; ++w) {
            // Gives the same wheel order as the other car: w = 1 is at (0.8, 0, 1.3), w = 2 at
            // (-0.8, 0, -1.3).
            const btVector3 mount((w % 2 ? halfTrack : -halfTrack), 0, (w < 2 ? halfBase : -halfBase));
            vehicle->addWheel(mount, down, axle, travel * 0.6f, radius, tuning, w < 2);
        }
        dynamics.addAction(vehicle.get());
        // Moving the unique_ptr leaves the object where it is, so the pointers the world already
        // holds stay valid.
        bodies.push_back(std::move(body));
        vehicles.push_back(std::move(vehicle));
    }
    auto drive = [&] {
        for (auto& v : vehicles) {
            const float speed = v->getCurrentSpeedKmHour() / 3.6f;
            // The other car's torque limit as a force at the tyre: 600 / 0.35 is about 1700, and
            // the gain 300 / 0.35 about 850.
            const float force = std::clamp((10 - speed) * 850, -1700.0f, 1700.0f);
            // Bullet takes radians, so 8 degrees becomes about 0.14.
            v->setSteeringValue(-steer * SIMD_PI / 180, 0);
            v->setSteeringValue(-steer * SIMD_PI / 180, 1);
            v->applyEngineForce(force, 2);
            v->applyEngineForce(force, 3);
        }
        // Zero substeps makes Bullet take exactly one step of dt, with no accumulated time or
        // interpolation.
        dynamics.stepSimulation(dt, 0, dt);
    };
    for (int i = 0; i < 250; ++i)
        drive();
    measure(
        state, n, drive,
        [](void* p) {
            auto& list = *static_cast<std::vector<std::unique_ptr<btRaycastVehicle>>*>(p);
            float sum = 0;
            for (auto& v : list)
                sum += std::abs(v->getCurrentSpeedKmHour()) / 3.6f;
            return sum / static_cast<float>(list.size());
        },
        &vehicles);
    // Vehicles and bodies are destroyed before the world, being declared after it, so it must let
    // go of them first.
    for (auto& v : vehicles)
        dynamics.removeAction(v.get());
    for (auto& b : bodies)
        dynamics.removeRigidBody(b.get());
    dynamics.removeRigidBody(&ground);
}

BENCHMARK(BM_StepOurWheels)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBulletVehicle)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
