// Drives the default sedan through the standard handling manoeuvres headless and prints one
// "name: value" line per figure:
//   skidpad_g_aids_off, skidpad_g  the highest lateral acceleration (g) held for 2 s on a 40 m
//                                  circle, with the stability aids off and on;
//   roll_deg_per_g                 body roll per g of lateral acceleration on that circle (aids off);
//   stop_100_m                     the stopping distance from 100 km/h on full brake (ABS on);
//   bottomed_steps_abs_stop        physics steps of that stop with some wheel at full compression;
//   bump_travel_front_mm, _rear_mm the bump travel left at rest, front and rear;
//   creep_m_per_min_flat           how far a parked car (no brake) moves in a minute on flat ground;
//   creep_m_per_min_grade10_handbrake  the same on the handbrake on a 10 % grade.
// Creep runs with sleeping off, so that the tyres' hold shows rather than the body's sleep.
#include "BenchDrive.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {
using bench::Drive;
using bench::kStep;
using bench::print;

constexpr float kG = 9.81f;
constexpr float kPi = 3.14159265f;

float extensionOf(Qelv_WheelCollider* w) {
    return w ? w->WheelCollider()->suspensionExtension() : 0;
}

float axleExtension(Qelv_Axle* axle) {
    return 0.5f * (extensionOf(axle->leftWheelCollider.get()) + extensionOf(axle->rightWheelCollider.get()));
}

// Metres moved in one minute of standing after three seconds to settle.
double creepPerMinute(Drive& d) {
    d.ticks(150);
    const vl::Vec3 start = d.car->transform().position();
    d.ticks(60 * 50);
    return vl::distance(start, d.car->transform().position());
}

void aidsOff(Qelv_CarController& car) {
    if (auto* s = car.Stability()) s->ABS = s->ESP = s->TCS = s->steeringHelper = s->tractionHelper = false;
}

struct Skidpad {
    double bestG = 0;
    double rollPerG = 0;
};

// Drives a right-hand circle of 40 m about a point 40 m to the car's right, raising the speed
// slowly; steering follows the circle (pure pursuit with a trim on the radius error).
Skidpad skidpad(bool aids) {
    constexpr float radius = 40, lookAhead = 10, wheelBase = 2.7f;
    Drive d;
    d.ticks(50);
    if (!aids) aidsOff(*d.car);

    const vl::Vec3 centre = d.car->transform().position() + vl::Vec3{radius, 0, 0};
    float targetSpeed = 12, trim = 0;
    std::deque<double> window; // lateral g of the last 2 s while on the line
    Skidpad out;
    double rollSum = 0, gSum = 0;
    int offLine = 0;
    for (int i = 0; i < 200 * 50 && targetSpeed < 35; ++i) {
        const vl::Vec3 p = d.car->transform().position();
        const vl::Vec3 r{p.x - centre.x, 0, p.z - centre.z};
        const float dist = r.length();
        const float error = dist - radius; // > 0 outside the circle
        // The point on the circle a look-ahead further round (clockwise seen from above).
        const float ang = std::atan2(r.z, r.x) - lookAhead / radius;
        const vl::Vec3 aim{centre.x + radius * std::cos(ang), 0, centre.z + radius * std::sin(ang)};
        const vl::Vec3 local = d.car->transform().inverseTransformPoint({aim.x, p.y, aim.z});
        const float alpha = std::atan2(local.x, local.z);
        const float wheelDeg = std::atan(2 * wheelBase * std::sin(alpha) / lookAhead) * 180 / kPi;
        trim = std::clamp(trim + error * 0.02f * kStep, -0.5f, 0.5f);
        const float speed = std::fabs(d.car->speed);
        const float factor = std::max(d.car->Inputs()->steeringCurve.evaluate(speed), 0.05f);
        const float steer = std::clamp((wheelDeg / 35.0f + trim) / factor, -1.0f, 1.0f);
        const float v = d.car->Rigid()->velocity().length();
        const float throttle = std::clamp((targetSpeed - v) * 0.5f, 0.0f, 1.0f);
        d.set(throttle, 0, steer);
        d.tick();
        targetSpeed += 0.1f * kStep;

        if (std::fabs(error) > 2.5f) {
            if (++offLine > 100) break; // two seconds off the circle: the grip has run out
            window.clear();
            continue;
        }
        offLine = 0;
        const double g = v * v / dist / kG;
        window.push_back(g);
        if (window.size() > 100) window.pop_front();
        if (window.size() == 100) {
            double mean = 0;
            for (double x : window)
                mean += x;
            out.bestG = std::max(out.bestG, mean / 100);
        }
        if (g > 0.3 && g < 0.6) {
            const vl::Vec3 right = d.car->transform().right();
            rollSum += std::asin(std::clamp(right.y, -1.0f, 1.0f)) * 180 / kPi;
            gSum += g;
        }
    }
    out.rollPerG = gSum > 0 ? std::fabs(rollSum / gSum) : 0;
    return out;
}
} // namespace

int main() {
    const Skidpad off = skidpad(false);
    print("skidpad_g_aids_off", off.bestG);
    print("skidpad_g", skidpad(true).bestG);
    print("roll_deg_per_g", off.rollPerG);

    {
        Drive d;
        int bottomed = 0;
        const double stop = d.stopFrom(100, [&] {
            bool any = false;
            for (auto* w : d.car->AllWheelColliders())
                any = any || w->WheelCollider()->suspensionExtension() <= 1e-3f ||
                      w->WheelCollider()->groundPenetration() > 0;
            bottomed += any;
        });
        print("stop_100_m", stop);
        print("bottomed_steps_abs_stop", bottomed);
    }

    {
        Drive d(false);
        d.ticks(150);
        print("bump_travel_front_mm", axleExtension(d.car->FrontAxle()) * 1000);
        print("bump_travel_rear_mm", axleExtension(d.car->RearAxle()) * 1000);
        print("creep_m_per_min_flat", creepPerMinute(d));
    }
    {
        Drive d(0.1f, 0, false);
        d.set(0, 0, 0, 1);
        print("creep_m_per_min_grade10_handbrake", creepPerMinute(d));
    }
    return 0;
}
