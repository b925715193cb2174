/*
 * Builds a game world and a cloud client around one backend and plays the sign-in scene by typing
 * into its fields and clicking its buttons. Time moves only through frame(), so the sign-in
 * helpers wait by running frames until a panel shows. The Observer has a client of its own and
 * reads what really reached the backend.
 */
#include "GameClient.h"

#include "GameSetup.h"

#include <fstream>
#include <thread>

namespace vl::test {

// The cloud client is registered before the game is installed and the scene loaded, so the game
// starts out with this client.
GameClient::GameClient(BackendHost& host, const std::string& folder, bool testExecutor,
                       std::function<void(TestExecutor&)> controls) {
    WorldOptions options = WorldOptions::scripted(time_);
    options.settingsFile = folder + "/settings.db";
    world_ = std::make_unique<World>(std::move(options));
    world_->log().capture(true);
    std::unique_ptr<CloudExecutor> exec;
    if (testExecutor) {
        auto t = std::make_unique<TestExecutor>(host.transport());
        // Keeps a plain pointer before ownership moves to the cloud client. It stays null without
        // `testExecutor`, so executor() may be called only on clients started with it.
        executor_ = t.get();
        // Runs before the scene loads, so even the first requests of a start can be made to fail.
        if (controls) controls(*t);
        exec = std::move(t);
    } else {
        exec = std::make_unique<SerialExecutor>(host.transport());
    }
    cloud_ = std::make_shared<CloudClient>(std::move(exec), folder + "/session.json", world_->log());
    world_->services().put<CloudClient>(cloud_);
    app::installGame(*world_, folder);
    world_->scenes().loadNow("initScene");
}

// The world goes first, while the cloud client its game uses is still held here.
GameClient::~GameClient() {
    world_.reset();
    cloud_.reset();
}

void GameClient::frame() {
    time_->advance(0.02);
    world_->tick(0.02f);
}

bool GameClient::until(const std::function<bool()>& done) {
    // Game time runs far ahead of real time: each turn is 0.02 s in the game but sleeps 200 µs,
    // giving a backend on another thread at least 8 s in total to answer.
    for (int i = 0; i < 40000; ++i) {
        if (done()) return true;
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

bool GameClient::signInAsGuest(const std::string& name) {
    auto& g = gateway();
    if (!waitVisible(g.selectLoginTypePanel)) return false;
    click(g.guestButton);
    type(g.guestNameInputField, name);
    click(g.loginGuestButton);
    return waitVisible(g.welcomePanel);
}

bool GameClient::registerEmail(const std::string& name, const std::string& email,
                               const std::string& password) {
    auto& g = gateway();
    if (!waitVisible(g.selectLoginTypePanel)) return false;
    click(g.registerButton);
    type(g.playerNameInputField, name);
    type(g.RegisterEmailInputField, email);
    type(g.RegisterPasswordInputField, password);
    type(g.RegisterPasswordRepeatInputField, password);
    click(g.sendRegisterInfoButton);
    return waitVisible(g.welcomePanel);
}

bool GameClient::signInEmail(const std::string& email, const std::string& password) {
    auto& g = gateway();
    if (!waitVisible(g.selectLoginTypePanel)) return false;
    click(g.loginEmailButton);
    type(g.LoginEmailInputField, email);
    type(g.LoginPasswordInputField, password);
    click(g.sendLoginInfoButton);
    return waitVisible(g.welcomePanel);
}

// Signs in at once, since the test rules refuse reads without a user.
Observer::Observer(BackendHost& host) : client_(host.transport(), "") {
    client_.await(client_.auth().signInAsGuest());
}

DbSnapshot Observer::read(const std::string& path) {
    return client_.await(client_.db().ref(path).get());
}

std::string writeTestRules(const TempDir& dir) {
    const std::string file = dir.file("rules.json");
    // The temporary stream closes with this statement, so the rules are on disk before their path
    // is returned.
    std::ofstream(file) << R"({ "rules": [
  { "path": "users/$uid", "read": "auth.uid != null", "write": "auth.uid == $uid" },
  { "path": "Crews", "read": "auth.uid != null", "write": "auth.uid != null" },
  { "path": "GameData", "read": "auth.uid != null", "write": "auth.uid != null" }
] })";
    return file;
}

} // namespace vl::test
