// A first scene: a ground, a falling box, a trigger that logs, a delayed push, a routine, a
// label and a setting kept across a restart, run headless for three seconds of game time.
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"

#include <cstdio>
#include <filesystem>

using namespace vl;

// Logs every body that falls through its collider.
class Sensor : public Component {
    void onTriggerEnter(Collider& other) override {
        world().log().message("Sensor: " + other.entity().name() + " passed through");
    }
};

// Counts down on a label, then pushes its box sideways after a delay.
class Countdown : public Component {
public:
    ui::Label* label = nullptr;

    void onCreated() override {
        startRoutine(tick());
        invoke("Push", 2.0f, [this] {
            entity().get<RigidBody>()->addForce({40, 0, 0}, PushMode::Impulse);
            world().log().message("Countdown: pushed");
        });
    }

private:
    Routine tick() {
        for (int left = 3; left > 0; --left) {
            label->text = "Starting in " + std::to_string(left);
            co_await WaitSeconds{1.0f};
        }
        label->text = "Go!";
    }
};

void buildScene(Scene& scene) {
    scene.createEntity("Ground").add<BoxShape>(Vec3{50, 1, 50});

    Entity& gate = scene.createEntity("Gate");
    gate.transform().setPosition({0, 2, 0});
    gate.add<BoxShape>(Vec3{4, 0.2f, 4}).setTrigger(true);
    gate.add<Sensor>();

    Entity& canvas = scene.createEntity("Canvas");
    canvas.add<ui::Surface>();
    Entity& text = scene.createEntity("Label", &canvas);
    text.add<ui::Rect>();
    auto& label = text.add<ui::Label>();

    Entity& box = scene.createEntity("Box");
    box.transform().setPosition({0, 6, 0});
    box.add<BoxShape>(Vec3{1, 1, 1});
    box.add<RigidBody>().setMass(10);
    box.add<Countdown>().label = &label;
}

int main(int argc, char** argv) {
    WorldOptions options = WorldOptions::persistent("first-scene");
    if (argc > 1) options.settingsFile = std::filesystem::path(argv[1]) / "settings.db";
    World world(std::move(options));
    physics::install(world); // before the first scene with bodies
    world.scenes().add("Yard", buildScene);
    world.scenes().loadNow("Yard");

    const int runs = world.settings().getInt("Runs") + 1;
    world.settings().setInt("Runs", runs); // written to the file before it returns
    std::printf("Run %d of this program\n", runs);

    world.run(3.0f); // three seconds of game time at 50 frames a second
    Entity* box = world.findByName("Box");
    std::printf("Box at x %.1f, y %.1f; label \"%s\"\n", box->transform().position().x,
                box->transform().position().y, world.find<ui::Label>()->text.c_str());
    return 0;
}
