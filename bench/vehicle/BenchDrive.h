#pragma once
// A scripted world with the default sedan on the flat test ground (or a slope), driven by
// input records, for the vehicle benches.
#include "engine/physics/Physics.h"
#include "engine/time/TimeSource.h"
#include "game/content/FlatTestScene.h"
#include "game/content/SlopeTestScene.h"
#include "game/vehicle/inputs/Qelv_Input.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

constexpr float kStep = 0.02f;

struct Drive {
    std::shared_ptr<vl::ManualTimeSource> time = std::make_shared<vl::ManualTimeSource>();
    std::unique_ptr<vl::World> world;
    Qelv_CarController* car = nullptr;
    std::vector<std::shared_ptr<Qelv_Inputs>> inputs;

    // On the flat ground; with `sleep` false no body ever sleeps (a creep shows in full).
    explicit Drive(bool sleep = true) {
        makeWorld(sleep);
        take(FlatTestScene::Load(*world));
    }
    // On a slope of `grade`, the car facing up it at yaw 0.
    Drive(float grade, float yawDegrees, bool sleep) {
        makeWorld(sleep);
        take(SlopeTestScene::Load(*world, grade, yawDegrees));
    }
    void take(Qelv_CarController* c) {
        inputs.push_back(std::make_shared<Qelv_Inputs>());
        c->Inputs()->OverrideInputs(inputs.back());
        if (!car) car = c;
    }
    void tick() {
        time->advance(kStep);
        world->tick(kStep);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            tick();
    }
    void set(float throttle, float brake, float steer = 0, float handbrake = 0) {
        for (auto& i : inputs) {
            i->throttleInput = throttle;
            i->brakeInput = brake;
            i->steerInput = steer;
            i->handbrakeInput = handbrake;
        }
    }

    // Full throttle up to `kmh`, then full brake until the car stands; `afterEachBrakingStep`
    // runs after every step of the stop. Returns the stopping distance (m, on the ground plane).
    template <class Each> double stopFrom(float kmh, Each afterEachBrakingStep) {
        set(1, 0);
        for (int i = 0; i < 60 * 50 && car->speed < kmh; ++i)
            tick();
        const vl::Vec3 start = car->transform().position();
        set(0, 1);
        for (int i = 0; i < 30 * 50 && car->speed > 0.1f; ++i) {
            tick();
            afterEachBrakingStep();
        }
        const vl::Vec3 end = car->transform().position();
        return std::hypot(end.x - start.x, end.z - start.z);
    }

private:
    void makeWorld(bool sleep) {
        world = std::make_unique<vl::World>(vl::WorldOptions::scripted(time, 7));
        if (!sleep) {
            vl::physics::install(*world);
            vl::physics::settings(*world).sleepLinearThreshold = 0;
            vl::physics::settings(*world).sleepAngularThreshold = 0;
        }
    }
};

inline void print(const char* name, double value) {
    std::printf("%s: %.3f\n", name, value);
}

} // namespace bench
