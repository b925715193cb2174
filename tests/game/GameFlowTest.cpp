// Whole sign-in flows on the real sign-in scene, each against the embedded backend and against
// vorlane-backend started on a loopback port.
#include "GameClient.h"
#include "engine/cloud/CloudProtocol.h"
#include "game/baglanti/PendingCloudWrites.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace vl::test {
namespace {

// Each test runs once per backend kind. Backend and client keep their files in separate folders of
// one temporary folder, so a client can be stopped, or lose files, while the backend keeps its
// data.
class GameFlow : public ::testing::TestWithParam<BackendKind> {
protected:
    // Uses dir_ to build host_, which works because dir_ is declared first.
    GameFlow() : host_(GetParam(), dir_.file("backend"), {}, {}, writeTestRules(dir_)) {}

    // Each call uses the same client folder, so a second call is a restart of the same
    // installation. Tests that restart end the first client's scope before starting the next.
    std::unique_ptr<GameClient> start(bool testExecutor = false,
                                      std::function<void(TestExecutor&)> controls = {}) {
        return std::make_unique<GameClient>(host_, client_, testExecutor, std::move(controls));
    }
    std::string genel(const std::string& uid, const std::string& key) {
        return "users/" + uid + "/QuillmarkOrtak/Genel/" + key;
    }
    // Writes that the backend has not yet confirmed. Waiting for 0 is how the tests know that the
    // cloud holds what the game saved.
    static std::size_t pending(GameClient& c) {
        return c.world().services().get<PendingCloudWrites>()->size();
    }

    TempDir dir_;
    BackendHost host_;
    std::string client_ = dir_.file("client");
};

TEST_P(GameFlow, NewGuestReachesTheTutorialThenTheMenuWithTheStartingRecord) {
    std::string uid;
    {
        auto game = start();
        EXPECT_EQ(game->world().scenes().activeName(), "initScene");
        ASSERT_TRUE(game->signInAsGuest("Ada"));
        auto& r = game->record();
        uid = r.userId;
        // rfind with position 0 matches only at the start, so this asks whether the name begins
        // with "Ada#".
        EXPECT_EQ(r.OrtakVeriler.PlayerName.rfind("Ada#", 0), 0u);
        // Four characters of "Ada#" plus a three-character suffix.
        EXPECT_EQ(r.OrtakVeriler.PlayerName.size(), 7u);
        EXPECT_EQ(r.OrtakVeriler.Currency, 2000);
        EXPECT_EQ(r.OrtakVeriler.cv[0].chestSayisi, 1);
        // A guest is offered linking but not deletion; an email account gets the opposite in the
        // tests below.
        EXPECT_TRUE(GameClient::visible(vl::refTo(&game->gateway().LinkAccountPanelButton->entity())));
        EXPECT_FALSE(GameClient::visible(vl::refTo(&game->gateway().deleteAccountButton->entity())));
        ASSERT_TRUE(game->until([&] { return pending(*game) == 0; }));
        GameClient::click(game->gateway().startGameButton);
        ASSERT_TRUE(game->until([&] { return game->world().scenes().activeName() == "Tutorial"; }));
        // Saving this value is what sends the next start to the menu instead of the tutorial.
        game->gateway().IntVerisiniKaydet("TutorialRace", 1);
        ASSERT_TRUE(game->until([&] { return pending(*game) == 0; }));
    }
    // Reads through another account after the game has closed, so the values come from the backend
    // and not from the client's memory.
    Observer look(host_);
    EXPECT_EQ(look.read(genel(uid, "Currency")).value().asInt(), 2000);
    EXPECT_EQ(look.read(genel(uid, "PlayerName")).value().asString().rfind("Ada#", 0), 0u);
    EXPECT_EQ(look.read("users/" + uid + "/QuillmarkOrtak/Chest/BasitChest").value().asInt(), 1);

    // No sign-in step here: the session kept in the client folder leads straight to the welcome
    // panel.
    auto again = start();
    ASSERT_TRUE(again->waitVisible(again->gateway().welcomePanel));
    GameClient::click(again->gateway().startGameButton);
    ASSERT_TRUE(again->until([&] { return again->world().scenes().activeName() == "Main Menu"; }));
    EXPECT_EQ(again->world().scenes().activeIndex(), 1);
}

TEST_P(GameFlow, ReturningPlayerWithAWipedLocalStoreIsRestoredFromTheCloud) {
    std::string name;
    {
        auto game = start();
        ASSERT_TRUE(game->signInAsGuest("Bo"));
        auto& g = game->gateway();
        g.GoldDegis(500);
        g.IntVerisiniKaydet("PlayerVehicle", 3);
        g.ArabaVerisiniKaydet("Kesh", 1);
        g.KartVerisiniDegistir(8, 3);
        name = game->record().OrtakVeriler.PlayerName;
        // The changes must be in the cloud before the local store is removed, or there would be
        // nothing to restore them from.
        ASSERT_TRUE(game->until([&] { return pending(*game) == 0; }));
    }
    // Only the settings are deleted. The session file stays, so the restart is still signed in as
    // the same player.
    std::filesystem::remove(client_ + "/settings.db");
    auto game = start();
    ASSERT_TRUE(game->waitVisible(game->gateway().welcomePanel));
    auto& r = game->record();
    EXPECT_EQ(r.OrtakVeriler.PlayerName, name);
    // The starting 2000 plus the 500 granted before the wipe.
    EXPECT_EQ(r.OrtakVeriler.Currency, 2500);
    EXPECT_EQ(r.OrtakVeriler.kv[8].kartSayisi, 3);
    EXPECT_EQ(game->world().settings().getInt("PlayerVehicle"), 3);
    // The car's flag is kept locally under its name followed by "Owned".
    EXPECT_EQ(game->world().settings().getInt("KeshOwned"), 1);
    EXPECT_EQ(game->gateway().PlayerNameShowerWellcomePanel->text, name);
}

TEST_P(GameFlow, EmailAccountIsRegisteredSignedOutSignedInAndAGuestIsLinkedKeepingItsUid) {
    const std::string email = uniqueEmail("flow"), password = "correct horse 1";
    auto game = start();
    ASSERT_TRUE(game->registerEmail("Cem", email, password));
    const std::string uid = game->record().userId;
    const std::string name = game->record().OrtakVeriler.PlayerName;
    EXPECT_FALSE(GameClient::visible(vl::refTo(&game->gateway().LinkAccountPanelButton->entity())));
    EXPECT_TRUE(GameClient::visible(vl::refTo(&game->gateway().deleteAccountButton->entity())));

    GameClient::click(game->gateway().signOutButton);
    // No frame has run since the click, so signing out must clear the record at once rather than
    // after an answer.
    EXPECT_TRUE(game->record().userId.empty());
    ASSERT_TRUE(game->signInEmail(email, password));
    EXPECT_EQ(game->record().userId, uid);
    EXPECT_EQ(game->record().OrtakVeriler.PlayerName, name);
    EXPECT_EQ(game->record().OrtakVeriler.Currency, 2000);
    EXPECT_TRUE(GameClient::visible(vl::refTo(&game->gateway().deleteAccountButton->entity())));

    GameClient::click(game->gateway().signOutButton);
    ASSERT_TRUE(game->signInAsGuest("Dee"));
    const std::string guestUid = game->record().userId;
    auto& g = game->gateway();
    GameClient::click(g.LinkAccountPanelButton);
    EXPECT_EQ(g.LinkingPlayerName->text, game->record().OrtakVeriler.PlayerName);
    // Needs an address of its own, as the first one already belongs to the account registered
    // above.
    GameClient::type(g.LinkAccountEmail, uniqueEmail("linked"));
    GameClient::type(g.LinkAccountPassword, password);
    GameClient::type(g.LinkAccountPasswordRepeat, "different");
    GameClient::click(g.LinkAccountNowButton);
    // Read straight after the click: the mismatch is reported without waiting for the backend, and
    // the panel can be used again.
    EXPECT_EQ(g.LinkAccountStatusText->text, "Passwords not match.");
    GameClient::type(g.LinkAccountPasswordRepeat, password);
    GameClient::click(g.LinkAccountNowButton);
    ASSERT_TRUE(game->waitVisible(g.welcomePanel));
    ASSERT_TRUE(game->auth().currentUser());
    EXPECT_FALSE(game->auth().currentUser()->anonymous);
    // Linking turns the guest into an email account in place. The uid must stay the same because
    // the player's cloud data is stored under it.
    EXPECT_EQ(game->auth().currentUser()->uid, guestUid);
    EXPECT_TRUE(GameClient::visible(vl::refTo(&g.deleteAccountButton->entity())));
}

TEST_P(GameFlow, PasswordResetGoesThroughTheOutbox) {
    const std::string email = uniqueEmail("reset");
    auto game = start();
    ASSERT_TRUE(game->registerEmail("Eli", email, "first password 1"));
    auto& g = game->gateway();
    GameClient::click(g.signOutButton);
    GameClient::click(g.loginEmailButton);
    GameClient::click(g.PasswordResetButton);
    ASSERT_TRUE(GameClient::visible(g.PasswordResetPanel));
    GameClient::type(g.ResetPasswordEmail, email);
    GameClient::click(g.SendResetPasswordButton);
    ASSERT_TRUE(game->until([&] { return !GameClient::visible(g.PasswordResetPanel); }));
    EXPECT_TRUE(GameClient::visible(g.loginEmailPanel));
    std::string token;
    const auto mails = host_.outbox();
    ASSERT_FALSE(mails.empty());
    // The newest mail is the one just asked for; its body carries the token that allows the
    // password change.
    token = resetTokenIn(mails.back().body);
    ASSERT_FALSE(token.empty());
    // Plays the part of the page behind the mailed link: a separate client completes the reset,
    // while the game knows nothing of it.
    ClientWorld page(host_.transport(), "");
    page.await(page.auth().completePasswordReset(token, "second password 2"));
    GameClient::type(g.LoginEmailInputField, email);
    GameClient::type(g.LoginPasswordInputField, "second password 2");
    GameClient::click(g.sendLoginInfoButton);
    ASSERT_TRUE(game->waitVisible(g.welcomePanel));

    GameClient::click(g.signOutButton);
    GameClient::click(g.loginEmailButton);
    // The old password must stop working: an error text appears and the email panel stays open.
    GameClient::type(g.LoginPasswordInputField, "first password 1");
    GameClient::click(g.sendLoginInfoButton);
    ASSERT_TRUE(game->until([&] { return !g.LoginEmailStatusText->text.empty(); }));
    EXPECT_TRUE(GameClient::visible(g.loginEmailPanel));
}

TEST_P(GameFlow, DeletionRemovesThePlayersNodesCrewSeatAndTableEntry) {
    auto game = start();
    ASSERT_TRUE(game->registerEmail("Fay", uniqueEmail("delete"), "delete me 123"));
    const std::string uid = game->record().userId;
    auto& db = game->world().services().get<CloudClient>()->database();
    std::string key = game->record().OrtakVeriler.PlayerName;
    // Leaderboard keys hold the player name with '#' turned into '@', so the entry has to be
    // written and looked up in that form.
    std::replace(key.begin(), key.end(), '#', '@');
    db.ref("Crews/Wolves/Members/" + uid).set(game->record().OrtakVeriler.PlayerName);
    db.ref("users/" + uid + "/Crew/Name").set("Wolves");
    db.ref("GameData/Vorlane/Leaderboards/PlayerCupRank/" + key).set(40);
    // Another player's entry, there to show that deletion removes one key and not the whole table.
    db.ref("GameData/Vorlane/Leaderboards/PlayerCupRank/Someone@123").set(50);
    // A local trace of the table entry, which deletion has to clear as well.
    game->gateway().IntVerisiniKaydet("LastUpdatedPlayerCupRank", 40);
    ASSERT_TRUE(game->until([&] { return pending(*game) == 0; }));

    GameClient::click(game->gateway().deleteAccountButton);
    ASSERT_TRUE(game->waitVisible(game->gateway().selectLoginTypePanel));
    EXPECT_TRUE(game->world().log().contains("User account deleted successfully."));
    EXPECT_FALSE(game->auth().currentUser());
    EXPECT_TRUE(game->record().userId.empty());
    EXPECT_FALSE(game->world().settings().has("LastUpdatedPlayerCupRank"));

    Observer look(host_);
    EXPECT_FALSE(look.read("users/" + uid).exists());
    // Fay was the only member, so with her seat gone nothing is left of the crew's node.
    EXPECT_FALSE(look.read("Crews/Wolves").exists());
    EXPECT_FALSE(look.read("GameData/Vorlane/Leaderboards/PlayerCupRank/" + key).exists());
    EXPECT_TRUE(look.read("GameData/Vorlane/Leaderboards/PlayerCupRank/Someone@123").exists());
}

TEST_P(GameFlow, FailedDeletionStaysSignedInOnTheWelcomePanel) {
    // The test executor is needed to make a chosen request fail.
    auto game = start(true);
    ASSERT_TRUE(game->registerEmail("Gus", uniqueEmail("keep"), "keep me 12345"));
    const std::string uid = game->record().userId;
    // With the queue empty first, the failure set up next can hit only the deletion.
    ASSERT_TRUE(game->until([&] { return pending(*game) == 0; }));
    game->executor().fail({cloud_op::remove, "users/" + uid}, "The service is busy.");
    GameClient::click(game->gateway().deleteAccountButton);
    ASSERT_TRUE(game->until([&] { return !game->gateway().WelcomeStatusText->text.empty(); }));
    EXPECT_TRUE(GameClient::visible(game->gateway().welcomePanel));
    EXPECT_TRUE(game->world().log().contains("DeleteAsync encountered an error"));
    EXPECT_NE(game->gateway().WelcomeStatusText->text.find("The service is busy."), std::string::npos);
    // The player's record must survive a deletion that did not go through, and so must the sign-in
    // checked below.
    EXPECT_EQ(game->record().OrtakVeriler.Currency, 2000);
    ASSERT_TRUE(game->auth().currentUser());
    EXPECT_EQ(game->auth().currentUser()->uid, uid);
}

TEST_P(GameFlow, TransientDownloadFailureKeepsTheGuestAccount) {
    std::string uid, name;
    {
        auto game = start();
        ASSERT_TRUE(game->signInAsGuest("Hal"));
        uid = game->record().userId;
        name = game->record().OrtakVeriler.PlayerName;
        ASSERT_TRUE(game->until([&] { return pending(*game) == 0; }));
    }
    // The failure is set up before the scene loads, so it meets the download made during the
    // start.
    auto game = start(true, [&](TestExecutor& t) {
        t.fail({cloud_op::get, "users/" + uid + "/QuillmarkOrtak/Genel"}, "The network is unreachable.");
    });
    auto& g = game->gateway();
    ASSERT_TRUE(game->waitVisible(g.noInternetPanel));
    EXPECT_TRUE(game->world().log().contains("Failed to download: The network is unreachable."));
    // A failed download must not be taken for a missing account: signing out or creating a new
    // guest here would cost the player the old one.
    ASSERT_TRUE(game->auth().currentUser());
    EXPECT_EQ(game->auth().currentUser()->uid, uid);
    EXPECT_FALSE(GameClient::visible(g.selectLoginTypePanel));

    // Removes the failure before the retry, so the button can complete the start that was
    // interrupted.
    game->executor().clearControls();
    GameClient::click(g.checkAgainButton);
    ASSERT_TRUE(game->waitVisible(g.welcomePanel));
    EXPECT_EQ(game->record().OrtakVeriler.PlayerName, name);
    EXPECT_EQ(game->record().OrtakVeriler.Currency, 2000);
}

TEST_P(GameFlow, AGrantWhoseWriteNeverLeftIsSentAtTheNextStartBeforeTheDownload) {
    std::string uid;
    {
        auto game = start(true);
        ASSERT_TRUE(game->signInAsGuest("Ivo"));
        uid = game->record().userId;
        // Empties the queue so that the count below is exactly the one grant.
        ASSERT_TRUE(game->until([&] { return pending(*game) == 0; }));
        // The write is neither confirmed nor refused, as if the connection had gone silent, so it
        // has to stay in the queue on disk.
        game->executor().neverComplete({cloud_op::set, "users/" + uid + "/QuillmarkOrtak/Genel/Currency"});
        game->gateway().GoldDegis(300);
        EXPECT_EQ(pending(*game), 1u);
    } // the game stops with the write still unconfirmed
    auto game = start();
    ASSERT_TRUE(game->waitVisible(game->gateway().welcomePanel));
    // 2000 plus the 300 granted. Had the download run before the queued write was sent, the
    // cloud's old 2000 would have replaced it.
    EXPECT_EQ(game->record().OrtakVeriler.Currency, 2300);
    EXPECT_EQ(pending(*game), 0u);
    Observer look(host_);
    EXPECT_EQ(look.read(genel(uid, "Currency")).value().asInt(), 2300);
}

// Runs the probe program; returns its pid with a pipe to its standard output.
struct Probe {
    // Stays -1 if the pipe or the fork fails, which the test checks before it sends any signal:
    // kill() with -1 would address far more than one process.
    pid_t pid = -1;
    FILE* out = nullptr;
    Probe(const std::string& mode, const std::string& folder, const std::string& url) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            // Makes the pipe the child's standard output; both original descriptors can then be
            // closed, as the duplicate remains open.
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            if (!url.empty())
                setenv("VL_CLOUD_URL", url.c_str(), 1);
            else
                unsetenv("VL_CLOUD_URL");
            execl(VL_KILL_PROBE, VL_KILL_PROBE, mode.c_str(), folder.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
        // The parent must give up its write end, or reading would never see the end of the output
        // after the child exits.
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    // Blocks until the probe prints a line or ends. The newline is kept, and an empty string means
    // there was no output.
    std::string line() {
        char buf[256];
        return out && std::fgets(buf, sizeof buf, out) ? std::string(buf) : std::string();
    }
    // Collects the child so it does not linger, and returns the raw status for macros such as
    // WIFSIGNALED; 0 means a normal exit with code 0.
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        if (out) std::fclose(out);
        out = nullptr;
        return status;
    }
};

TEST_P(GameFlow, GameKilledRightAfterACoinGrantShowsTheGrantAfterARestart) {
    // The embedded backend lives in the probe's own folder; the served one is the test's.
    const std::string url = host_.url();
    const std::string folder = dir_.file("probe");
    Probe grant("grant", folder, url);
    ASSERT_GT(grant.pid, 0);
    // Waiting for this line makes sure that the grant has been made before the kill.
    const std::string granted = grant.line();
    ASSERT_EQ(granted.rfind("granted ", 0), 0u) << granted;
    // SIGKILL cannot be caught, so the probe gets no chance to save anything on its way out; what
    // survives was already stored.
    kill(grant.pid, SIGKILL);
    const int status = grant.wait();
    EXPECT_TRUE(WIFSIGNALED(status));

    Probe check("check", folder, url);
    const std::string restored = check.line();
    EXPECT_EQ(check.wait(), 0);
    // "granted " is 8 characters long, so a line "granted 2300" must come back as "coins 2300".
    // Both lines keep their newline, which lets them compare equal.
    EXPECT_EQ(restored, "coins " + granted.substr(8)) << restored;
}

// The function gives the two runs readable names in place of index numbers.
INSTANTIATE_TEST_SUITE_P(Backends, GameFlow, ::testing::Values(BackendKind::Embedded, BackendKind::Served),
                         [](const auto& info) {
                             return info.param == BackendKind::Embedded ? "Embedded" : "Served";
                         });

} // namespace
} // namespace vl::test
