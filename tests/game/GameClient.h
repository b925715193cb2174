#pragma once
// One game client for scenario tests: a scripted world on the real sign-in scene, its settings,
// sign-in and queue of cloud writes kept in files of one folder (so a new client on the same
// folder is the game started again), and a cloud client on a given backend, optionally through
// a TestExecutor that can fail or drop requests.
#include "CloudTestSupport.h"
#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"

#include <functional>
#include <memory>
#include <string>

namespace vl::test {

class GameClient {
public:
    GameClient(BackendHost& host, const std::string& folder, bool testExecutor = false,
               std::function<void(TestExecutor&)> controls = {});
    ~GameClient();

    World& world() { return *world_; }
    Qorn_Backend& gateway() { return *Qorn::Wyl(*world_).OF; }
    PlayerInfos& record() { return *Qorn::Wyl(*world_).PI; }
    TestExecutor& executor() { return *executor_; }
    Auth& auth() { return cloud_->auth(); }

    void frame();
    // Runs frames until `done`; false after a generous guard.
    bool until(const std::function<bool()>& done);
    static bool visible(const Ref<Entity>& panel) { return panel && panel->activeInHierarchy(); }
    bool waitVisible(const Ref<Entity>& panel) {
        return until([&] { return visible(panel); });
    }
    // Types into a field and clicks a button of the sign-in scene.
    static void type(const Ref<ui::TextField>& field, const std::string& text) { field->setText(text); }
    static void click(const Ref<ui::Button>& button) { button->click(); }

    // Signs in as a new guest through the panels; true once the welcome panel shows.
    bool signInAsGuest(const std::string& name);
    bool registerEmail(const std::string& name, const std::string& email, const std::string& password);
    bool signInEmail(const std::string& email, const std::string& password);

private:
    std::shared_ptr<ManualTimeSource> time_ = std::make_shared<ManualTimeSource>();
    std::unique_ptr<World> world_;
    std::shared_ptr<CloudClient> cloud_;
    TestExecutor* executor_ = nullptr;
};

// Reads a node as an observer: a second signed-in guest (the test rules let any signed-in user
// read the player trees).
class Observer {
public:
    explicit Observer(BackendHost& host);
    DbSnapshot read(const std::string& path);

private:
    ClientWorld client_;
};

// The rules of the scenario tests: players write only their own tree; any signed-in user reads
// every tree, the crews and the tables (so the tests can look), and writes crews and tables.
std::string writeTestRules(const TempDir& dir);

} // namespace vl::test
