// Drives the default sedan on the flat test ground headless and prints one "name: value" line
// per figure: acceleration, top speed, braking, straight-line drift, and the cost of one
// physics step per car (the whole car with its parts and the physics world) next to Bullet's
// own ray-cast vehicle; and the cost of one frame of the drive scene.
#include "BenchDrive.h"
#include "ReferenceVehicle.h"
#include "engine/input/Input.h"
#include "game/content/DriveScene.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {
using bench::Drive;
using bench::kStep;
using bench::print;

double stepMicrosPerCar(int cars) {
    Drive r;
    for (int i = 1; i < cars; ++i) {
        const vl::Vec3 p =
            FlatTestScene::StartPosition() +
            vl::Vec3{static_cast<float>(i % 10) * 10.0f - 45.0f, 0, static_cast<float>(i / 10) * 12.0f};
        r.take(FlatTestScene::SpawnCar(*r.world, p));
    }
    r.set(0, 0);
    for (int i = 0; i < 50; ++i)
        r.tick();
    r.set(1, 0);
    for (int i = 0; i < 25; ++i)
        r.tick();
    const int steps = cars >= 100 ? 200 : 500;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        r.tick();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / steps / cars;
}

double referenceMicrosPerCar(int cars) {
    ReferenceVehicles ref(cars);
    for (int i = 0; i < 75; ++i)
        ref.step();
    const int steps = cars >= 100 ? 200 : 500;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        ref.step();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / steps / cars;
}
// One frame of the drive scene (one physics step): the car driven from the keyboard through
// the input manager, followed by the camera rig, with the scene manager counting.
double sceneFrameMicros() {
    auto time = std::make_shared<vl::ManualTimeSource>();
    vl::World world(vl::WorldOptions::scripted(time, 7));
    DriveScene::Load(world);
    auto frame = [&] {
        time->advance(kStep);
        world.tick(kStep);
    };
    for (int i = 0; i < 50; ++i)
        frame();
    vl::Input::of(world).keyboard().press(vl::Key::W);
    for (int i = 0; i < 25; ++i)
        frame();
    const int frames = 500;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / frames;
}
} // namespace

int main() {
    // Acceleration, top speed and straight-line drift: 60 s at full throttle.
    {
        Drive r;
        for (int i = 0; i < 50; ++i)
            r.tick();
        const vl::Vec3 start = r.car->transform().position();
        r.set(1, 0);
        double zeroTo100 = -1;
        float top = 0, drift = 0;
        for (int i = 1; i <= 60 * 50; ++i) {
            r.tick();
            if (zeroTo100 < 0 && r.car->speed >= 100) zeroTo100 = i * kStep;
            top = std::max(top, r.car->speed);
            drift = std::max(drift, std::fabs(r.car->transform().position().x - start.x));
        }
        print("zero_to_100_s", zeroTo100);
        print("top_speed_kmh", top);
        print("maximum_speed_kmh", r.car->maximumSpeed);
        print("lateral_drift_m", drift);
    }
    // Braking from 100 km/h.
    {
        Drive r;
        print("stop_distance_m", r.stopFrom(100, [] {}));
    }
    for (int cars : {1, 10, 100}) {
        char name[64];
        std::snprintf(name, sizeof name, "step_us_per_car_%d", cars);
        print(name, stepMicrosPerCar(cars));
    }
    for (int cars : {1, 10, 100}) {
        char name[64];
        std::snprintf(name, sizeof name, "reference_step_us_per_car_%d", cars);
        print(name, referenceMicrosPerCar(cars));
    }
    print("scene_frame_us", sceneFrameMicros());
    return 0;
}
