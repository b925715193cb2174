#pragma once
// A world on a manual clock with the log captured, for tests.
#include "engine/core/World.h"

#include <memory>
#include <string>
#include <vector>

namespace vl::test {

inline WorldOptions quietOptions(std::shared_ptr<ManualTimeSource> time) {
    WorldOptions o;
    o.timeSource = std::move(time);
    o.randomSeed = 1234;
    o.logToStderr = false;
    return o;
}

struct TestWorld {
    std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>();
    World world{quietOptions(time)};
    TestWorld() { world.log().capture(true); }
    // Advances real time with the frame, as a real loop would.
    void tick(float dt = 0.02f) {
        time->advance(dt);
        world.tick(dt);
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            tick(dt);
    }
};

// Records its hooks as "<name>:<hook>" into a shared list.
class Recorder : public Copyable<Recorder> {
public:
    std::shared_ptr<std::vector<std::string>> out;
    std::string label = "r";
    int setBeforeCreated = 0; // a field a template sets; onCreated records what it saw
    Recorder() = default;
    explicit Recorder(std::shared_ptr<std::vector<std::string>> o, std::string l = "r")
        : out(std::move(o)), label(std::move(l)) {}

protected:
    void add(const std::string& h) {
        if (out) out->push_back(label + ":" + h);
    }
    void onCreated() override { add("created" + (setBeforeCreated ? std::to_string(setBeforeCreated) : "")); }
    void onEnabled() override { add("enabled"); }
    void onFirstFrame() override { add("first"); }
    void onFrame() override { add("frame"); }
    void onPhysicsStep() override { add("physics"); }
    void onLateFrame() override { add("late"); }
    void onDisabled() override { add("disabled"); }
    void onDestroyed() override { add("destroyed"); }
    void onFocusChanged(bool f) override { add(f ? "focus" : "blur"); }
    void onQuit() override { add("quit"); }
};

} // namespace vl::test
