// One contract for both backends: the embedded one (service code in-process) and
// vorlane-backend started on a loopback port. Every case runs against each.
#include "CloudTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <numeric>
#include <thread>

namespace vl::test {
namespace {

using ::testing::HasSubstr;

// Gives each case a new folder and a backend of the kind under test. Clients are created inside
// the cases as locals, so they are gone before the backend is torn down. Cases go through the same
// client API for both kinds and must not depend on which one is running.
class CloudContract : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override { host_ = std::make_unique<BackendHost>(GetParam(), dir_.file("backend")); }

    // A client of the backend; clients with the same name share a session file (one device).
    std::unique_ptr<ClientWorld> client(const std::string& device = "a", bool testExecutor = false) {
        // The session file is the only thing that ties two clients to one device: "phone" maps to
        // session-phone.json, and a later client with that name starts with the session saved
        // there.
        return std::make_unique<ClientWorld>(host_->transport(), dir_.file("session-" + device + ".json"),
                                             testExecutor);
    }
    // A signed-in guest on its own device.
    std::pair<std::unique_ptr<ClientWorld>, std::string> guest(const std::string& device) {
        auto c = client(device);
        std::string uid = c->await(c->auth().signInAsGuest()).uid;
        return {std::move(c), uid};
    }

    // One guest account signed in on two clients (two devices of one player).
    struct TwoDevices {
        // Both worlds have their own queue and executor, so their requests can really interleave
        // at the backend.
        std::unique_ptr<ClientWorld> first, second;
        std::string uid;
        // Runs both clients' main threads until `done`.
        void pumpUntil(const std::function<bool()>& done) {
            // Each round drains the first queue, then the second from inside the predicate.
            // Pumping only one would leave the other device's tasks suspended, and `done` could
            // wait until the guard throws.
            first->pumpUntil([&] {
                second->pump();
                return done();
            });
        }
    };
    TwoDevices twoDevices(bool firstHasTestExecutor = false) {
        TwoDevices d;
        d.first = client("same", firstHasTestExecutor);
        d.uid = d.first->await(d.first->auth().signInAsGuest()).uid;
        // Must come after the sign-in: the second client picks up its user from the session file
        // when it is constructed, and before the sign-in there is no session to find.
        d.second = client("same");
        return d;
    }

    // Declared before host_, so it is destroyed after it: the backend lets go of its files before
    // the folder is deleted.
    TempDir dir_;
    std::unique_ptr<BackendHost> host_;
};

// --- auth ---

TEST_P(CloudContract, ReadinessIsAvailable) {
    auto c = client();
    EXPECT_EQ(c->await(c->auth().checkReadiness()), "available");
}

TEST_P(CloudContract, GuestSessionSurvivesRestartOfGameAndService) {
    std::string uid;
    {
        // The inner scope destroys this client before the backend restarts, so the only things
        // carried over are the session file and the backend's own data.
        auto c = client("phone");
        EXPECT_FALSE(c->auth().currentUser());
        AuthUser u = c->await(c->auth().signInAsGuest());
        EXPECT_TRUE(u.anonymous);
        EXPECT_FALSE(u.uid.empty());
        EXPECT_EQ(c->auth().currentUser(), u);
        c->await(c->db().ref("users/" + u.uid + "/QuillmarkOrtak/Genel/Currency").set(2000));
        uid = u.uid;
    }
    host_->restart();
    auto again = client("phone");
    // The user is known from the session file alone, before any request. verifySession() then asks
    // the service, which must still recognize the session after its restart.
    ASSERT_TRUE(again->auth().currentUser());
    EXPECT_EQ(again->auth().currentUser()->uid, uid);
    auto verified = again->await(again->auth().verifySession());
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->uid, uid);
    auto snap = again->await(again->db().ref("users/" + uid + "/QuillmarkOrtak/Genel/Currency").get());
    EXPECT_EQ(snap.value(), DbValue(2000));
}

TEST_P(CloudContract, RegisterAndSignInWithEmail) {
    auto c = client();
    std::string email = uniqueEmail("Rider");
    // The padding spaces and the mixed-case domain from uniqueEmail() are both part of the input,
    // so this one call covers trimming and normalizing together.
    AuthUser reg = c->await(c->auth().registerWithEmail("  " + email + " ", "secret1"));
    EXPECT_FALSE(reg.anonymous);
    // Trimmed, with the domain lower-cased and the local part kept.
    EXPECT_EQ(reg.email, email.substr(0, email.find('@')) + "@example.com");
    c->auth().signOut();
    EXPECT_FALSE(c->auth().currentUser());

    AuthUser in = c->await(c->auth().signInWithEmail(reg.email, "secret1"));
    EXPECT_EQ(in.uid, reg.uid);
    EXPECT_EQ(c->auth().currentUser()->uid, reg.uid);
}

TEST_P(CloudContract, AuthFailuresCarryMessagesToShow) {
    auto c = client();
    std::string email = uniqueEmail("taken");
    c->await(c->auth().registerWithEmail(email, "secret1"));
    // Signing out here matters for the last case in the table, which expects that no user is
    // present, and for the final checks after the loop.
    c->auth().signOut();
    struct Case {
        const char* what;
        // A function rather than a ready Deferred, so each operation starts only when the loop
        // reaches it and the cases run one after another on the same client.
        std::function<Deferred<AuthUser>()> op;
        const char* message;
    };
    // A wrong password and an unknown address share one message, so the answer does not tell
    // whether an address has an account.
    std::vector<Case> cases = {
        {"same address twice", [&] { return c->auth().registerWithEmail(email, "another1"); },
         "The email address is already in use by another account."},
        {"short password", [&] { return c->auth().registerWithEmail(uniqueEmail("p"), "12345"); },
         "The password must be at least 6 characters long."},
        {"no at sign", [&] { return c->auth().registerWithEmail("rider.example.com", "secret1"); },
         "The email address is badly formatted."},
        {"empty address", [&] { return c->auth().registerWithEmail("   ", "secret1"); },
         "The email address is missing."},
        {"wrong password", [&] { return c->auth().signInWithEmail(email, "wrong-one"); },
         "The email address or password is incorrect."},
        {"unknown address", [&] { return c->auth().signInWithEmail(uniqueEmail("nobody"), "secret1"); },
         "The email address or password is incorrect."},
        {"link while signed out", [&] { return c->auth().linkWithEmail(uniqueEmail("l"), "secret1"); },
         "No user is signed in."},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c->failure(k.op()), k.message) << k.what;
    // None of the refused operations may leave a user behind, not even the registrations that
    // failed halfway through their checks.
    EXPECT_FALSE(c->auth().currentUser());
    EXPECT_EQ(c->failure(c->auth().deleteAccount()), "No user is signed in.");
}

TEST_P(CloudContract, LinkingKeepsTheGuestsIdAndData) {
    auto [c, uid] = guest("g");
    c->await(c->db().ref("users/" + uid + "/Crew/Name").set("Hawks"));
    std::string email = uniqueEmail("linked");
    AuthUser linked = c->await(c->auth().linkWithEmail(email, "secret1"));
    EXPECT_EQ(linked.uid, uid);
    EXPECT_FALSE(linked.anonymous);
    EXPECT_FALSE(c->auth().currentUser()->anonymous);
    // The address is new and unused, so the refusal can only come from the account already having
    // one.
    EXPECT_EQ(c->failure(c->auth().linkWithEmail(uniqueEmail("again"), "secret1")),
              "This account already has an email address.");

    // A separate device with its own guest is needed, because the first account would be refused
    // for already being linked before the address itself mattered.
    auto other = client("other");
    other->await(other->auth().signInAsGuest());
    EXPECT_EQ(other->failure(other->auth().linkWithEmail(linked.email, "secret1")),
              "The email address is already in use by another account.");

    // Signing in again with the address proves that the credential leads to the former guest
    // account: same uid, and the name written before linking is still readable.
    c->auth().signOut();
    AuthUser back = c->await(c->auth().signInWithEmail(linked.email, "secret1"));
    EXPECT_EQ(back.uid, uid);
    EXPECT_EQ(c->await(c->db().ref("users/" + uid + "/Crew/Name").get()).value(), DbValue("Hawks"));
}

TEST_P(CloudContract, DeleteAccountSignsOutAndForgetsTheCredential) {
    auto c = client();
    std::string email = uniqueEmail("gone");
    AuthUser u = c->await(c->auth().registerWithEmail(email, "secret1"));
    c->await(c->auth().deleteAccount());
    EXPECT_FALSE(c->auth().currentUser());
    // A deleted account answers exactly like an address that was never registered.
    EXPECT_EQ(c->failure(c->auth().signInWithEmail(u.email, "secret1")),
              "The email address or password is incorrect.");
    // The address is free again.
    EXPECT_NE(c->await(c->auth().registerWithEmail(email, "secret1")).uid, u.uid);
}

TEST_P(CloudContract, SignOutRevokesTheSessionAtTheService) {
    auto [c, uid] = guest("device");
    // Copied before signing out, while the file still describes a live session. Reading it later
    // could not show that the service itself refuses the old token.
    std::ifstream in(dir_.file("session-device.json"));
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    c->auth().signOut();
    EXPECT_FALSE(c->auth().currentUser());
    c->await(c->auth().checkReadiness()); // the revocation went out before this
    // A copy of the old session file, as a thief would have it, is refused and dropped.
    { std::ofstream(dir_.file("session-thief.json")) << kept; }
    auto thief = client("thief");
    // The copied file is believed at first, because currentUser() answers locally. Only
    // verifySession() reaches the service, and its empty answer also clears the local user.
    ASSERT_TRUE(thief->auth().currentUser());
    EXPECT_FALSE(thief->await(thief->auth().verifySession()));
    EXPECT_FALSE(thief->auth().currentUser());
    // With the session dropped, the read goes out without a valid user and the access rules close
    // the path.
    EXPECT_THAT(thief->failure(thief->db().ref("users/" + uid).get()), HasSubstr("Permission denied"));
}

TEST_P(CloudContract, PasswordResetThroughTheOutbox) {
    auto c = client();
    std::string email = uniqueEmail("forgot");
    AuthUser u = c->await(c->auth().registerWithEmail(email, "old-secret"));
    c->auth().signOut();
    c->await(c->auth().sendPasswordReset(email));
    // An unknown address gets the same answer and no mail.
    c->await(c->auth().sendPasswordReset(uniqueEmail("stranger")));
    // One mail for two requests: the known address got one and the unknown address none. The size
    // is asserted first because the lines below index the list.
    auto mails = host_->outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].recipient, u.email);
    EXPECT_THAT(mails[0].body, ::testing::Not(HasSubstr("old-secret")));
    // resetTokenIn() returns an empty string when the body has no well-formed token, so the size
    // assertion stops the case before an unusable token is sent.
    std::string token = resetTokenIn(mails[0].body);
    ASSERT_EQ(token.size(), 64u) << mails[0].body;
    EXPECT_FALSE(std::filesystem::is_empty(host_->outboxDir())); // the .eml copy

    // A token works once. The second call uses the same token with another password and must fail
    // without replacing "new-secret", which the sign-in at the end confirms.
    c->await(c->auth().completePasswordReset(token, "new-secret"));
    EXPECT_EQ(c->failure(c->auth().completePasswordReset(token, "third-one")),
              "The reset link is invalid or has expired.");

    EXPECT_EQ(c->failure(c->auth().signInWithEmail(email, "old-secret")),
              "The email address or password is incorrect.");
    EXPECT_EQ(c->await(c->auth().signInWithEmail(email, "new-secret")).uid, u.uid);
}

// --- database ---

TEST_P(CloudContract, RulesKeepEachUsersNodeToThemselves) {
    auto [alice, aliceUid] = guest("alice");
    auto [bob, bobUid] = guest("bob");
    auto mine = alice->db().ref("users/" + aliceUid + "/QuillmarkOrtak/Genel/Currency");
    alice->await(mine.set(500));

    // The same path as Alice's, addressed through Bob's client, so only the caller's identity
    // differs between the accepted and the refused calls.
    auto bobsView = bob->db().ref("users/" + aliceUid + "/QuillmarkOrtak/Genel/Currency");
    EXPECT_EQ(bob->failure(bobsView.get()), "Permission denied.");
    EXPECT_EQ(bob->failure(bobsView.set(999999)), "Permission denied.");
    EXPECT_EQ(bob->failure(bob->db().ref("users/" + aliceUid).remove()), "Permission denied.");
    // Reading a parent would expose the children below it, so neither "users" nor the root is
    // readable even though Bob owns a node underneath.
    EXPECT_EQ(bob->failure(bob->db().ref("users").get()), "Permission denied.");
    EXPECT_EQ(bob->failure(bob->db().root().get()), "Permission denied.");
    // Paths no rule grants are closed by default.
    EXPECT_EQ(bob->failure(bob->db().ref("GameData/Board/Leaderboards").set(1)), "Permission denied.");
    // This client never signs in, which covers a caller with no uid at all as opposed to one with
    // the wrong uid.
    auto signedOut = client("nobody");
    EXPECT_EQ(signedOut->failure(signedOut->db().ref("users/" + aliceUid).get()), "Permission denied.");

    // Still 500: Bob's attempt to write 999999 and his attempt to remove the whole node both had
    // no effect.
    EXPECT_EQ(alice->await(mine.get()).value(), DbValue(500));
    EXPECT_TRUE(bob->log().contains("Permission denied", LogLevel::Warning));
}

TEST_P(CloudContract, BadSegmentsAreRefusedAndNeverFolded) {
    auto [c, uid] = guest("seg");
    auto base = c->db().ref("users/" + uid);
    c->await(base.child("keep").set(1));
    // The string with the zero byte is given its length, 5, because building it from the literal
    // alone would stop at the zero and yield the valid segment "nul". The last entry is refused
    // for its length, not for its characters.
    for (const std::string& bad :
         std::vector<std::string>{"a.b", "a#b", "a$b", "a[b", "a]b", "a/b", "", "tab\tkey",
                                  std::string("nul\0x", 5), "..", std::string(300, 'k')}) {
        // Building a bad reference does not throw. The ref only reports itself invalid, and the
        // error surfaces when an operation on it is awaited.
        DbRef r = base.child(bad);
        EXPECT_FALSE(r.valid()) << bad;
        EXPECT_THAT(c->failure(r.set(5)), HasSubstr("Invalid path")) << bad;
        EXPECT_THAT(c->failure(r.get()), HasSubstr("Invalid path")) << bad;
        // A child of a bad ref stays bad: the bad segment is not skipped.
        EXPECT_FALSE(r.child("fine").valid());
    }
    // Paths given whole are checked as strictly as single segments: an empty segment in the
    // middle, at the start or at the end is an error and is not collapsed.
    for (const std::string& bad : std::vector<std::string>{"users//x", "/users", "users/", "users/a/../b"})
        EXPECT_THAT(c->failure(c->db().ref(bad).get()), HasSubstr("Invalid path")) << bad;
    // Builds 40 segments, "d/d/...". Under users/<uid>/x that makes a path of 43, and the depth
    // check must also cover the relative keys inside an update.
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += (i ? "/d" : "d");
    EXPECT_THAT(c->failure(base.child("x").update({{deep, 1}})), HasSubstr("deeper than"));
    // Nothing changed: the node holds only what was written before.
    EXPECT_EQ(c->await(base.get()).value().children().size(), 1u);
}

TEST_P(CloudContract, SetReplacesSubtreesAndRemovalPrunesEmptyParents) {
    auto [c, uid] = guest("tree");
    auto car = c->db().ref("users/" + uid + "/QuillmarkOrtak/Car/Kesh");
    DbValue loadout;
    loadout.setChild("KeshOwned", 1);
    loadout.setChild("Kesh_StickerPos_0", "1,2");
    c->await(car.set(loadout));
    // Both loadout children must vanish with this write; a merge would have left them in place
    // beside the scalar.
    c->await(car.set("plain")); // a scalar replaces the whole subtree
    auto snap = c->await(car.get());
    EXPECT_EQ(snap.value(), DbValue("plain"));
    EXPECT_EQ(snap.childrenCount(), 0u);

    // The node holds "plain" at this point. Writing two levels below it discards the scalar and
    // leaves {Wheels: {Front: 3}}.
    c->await(car.child("Wheels").child("Front").set(3)); // below a scalar: it becomes a map
    snap = c->await(car.get());
    EXPECT_TRUE(snap.value().isMap());
    EXPECT_EQ(snap.child("Wheels/Front").value(), DbValue(3));

    // Front was the only leaf left under Car, so removing it empties Wheels, then Kesh, then Car.
    // Empty maps are not kept as nodes.
    c->await(car.child("Wheels").child("Front").remove());
    EXPECT_FALSE(c->await(car.get()).exists());                    // the emptied car went too
    EXPECT_FALSE(c->await(car.parent().get()).exists());           // and the emptied Car node
    c->await(car.set(DbValue{}));                                  // setting none removes
    c->await(c->db().ref("users/" + uid + "/a/b").set(DbValue{})); // removing nothing is fine
    // Even the user's own node is absent now, since nothing below it holds a value.
    EXPECT_FALSE(c->await(c->db().ref("users/" + uid).get()).exists());
}

TEST_P(CloudContract, SnapshotsListChildrenInByteOrder) {
    auto [c, uid] = guest("snap");
    auto node = c->db().ref("users/" + uid + "/Genel");
    // The keys are given out of order on purpose, with upper and lower case, a prefix pair ("a",
    // "aa") and a two-byte UTF-8 letter.
    c->await(node.update({{"b", 1}, {"B", 2}, {"a", true}, {"aa", 2.5}, {"\xC3\xA9", "e"}, {"Z", "z"}}));
    auto snap = c->await(node.get());
    EXPECT_EQ(snap.key(), "Genel");
    EXPECT_TRUE(snap.exists());
    EXPECT_EQ(snap.childrenCount(), 6u);
    std::vector<std::string> keys;
    for (const auto& ch : snap.children())
        keys.push_back(ch.key());
    // Compared as bytes: B is 0x42, Z 0x5A, a 0x61, b 0x62, and the accented letter starts with
    // 0xC3. Upper case therefore precedes lower case, and a prefix precedes the longer key.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "Z", "a", "aa", "b", "\xC3\xA9"}));
    EXPECT_TRUE(snap.hasChild("aa"));
    EXPECT_FALSE(snap.hasChild("c"));
    // Numbers keep their kind on the way through the backend: 2.5 comes back as a double and 2 as
    // an integer.
    EXPECT_EQ(snap.child("aa").value().kind(), DbKind::Double);
    EXPECT_EQ(snap.child("B").value().kind(), DbKind::Int);
    EXPECT_FALSE(snap.child("missing").exists());
    EXPECT_FALSE(c->await(node.child("missing").get()).exists());
}

TEST_P(CloudContract, QueriesOrderMixedKindsAndBreakTiesByKey) {
    auto [c, uid] = guest("query");
    auto board = c->db().ref("users/" + uid + "/Board");
    DbValue inner;
    inner.setChild("x", 1);
    // Holds each kind of value at once. n2 and n3 are equal as numbers but differ in kind, and s1
    // and s2 are listed against their order, so insertion order cannot pass for sorting.
    c->await(board.update({{"map", inner},
                           {"s2", "b"},
                           {"s1", "a"},
                           {"n3", 40},
                           {"n2", 40.0},
                           {"n1", 7.5},
                           {"t", true},
                           {"f", false},
                           {"big", 100}}));
    auto keysOf = [](const DbSnapshot& s) {
        std::vector<std::string> k;
        for (const auto& ch : s.children())
            k.push_back(ch.key());
        return k;
    };
    auto all = c->await(board.orderByValue().get());
    // The kinds rank false, true, numbers, strings, maps. Among the numbers 7.5 < 40 = 40.0 < 100,
    // and the tie puts n2 before n3 by key.
    EXPECT_EQ(keysOf(all), (std::vector<std::string>{"f", "t", "n1", "n2", "n3", "big", "s1", "s2", "map"}));
    EXPECT_EQ(keysOf(c->await(board.orderByValue().limitToFirst(3).get())),
              (std::vector<std::string>{"f", "t", "n1"}));
    // Takes the last three of the same ascending list and returns them still ascending, not
    // reversed.
    EXPECT_EQ(keysOf(c->await(board.orderByValue().limitToLast(3).get())),
              (std::vector<std::string>{"s1", "s2", "map"}));
    // A limit above the number of children returns all nine without an error.
    EXPECT_EQ(keysOf(c->await(board.orderByValue().limitToLast(20).get())).size(), 9u);
    auto lowest = c->await(board.orderByValue().limitToFirst(1).get());
    EXPECT_EQ(lowest.childrenCount(), 1u);
    EXPECT_EQ(lowest.children()[0].value(), DbValue(false));
    // A query on a missing node gives an empty snapshot, just like a plain read.
    EXPECT_FALSE(c->await(board.child("none").orderByValue().limitToFirst(1).get()).exists());
}

TEST_P(CloudContract, AtomicUpdateIsAllOrNothing) {
    auto [alice, uid] = guest("alice");
    auto [bob, bobUid] = guest("bob");
    auto root = alice->db().root();
    // Started at the root, where the caller has no rights. It passes because the rules are applied
    // to each path being written and not to the node the update is called on.
    alice->await(root.update({{"users/" + uid + "/Crew/Name", "Hawks"}, {"users/" + uid + "/Genel/Cup", 3}}));
    EXPECT_EQ(alice->await(alice->db().ref("users/" + uid + "/Crew/Name").get()).value(), DbValue("Hawks"));

    // One denied path stops the whole update.
    EXPECT_EQ(
        alice->failure(root.update({{"users/" + uid + "/Genel/Cup", 4}, {"users/" + bobUid + "/x", 1}})),
        "Permission denied.");
    // Still 3. The path for Cup was allowed on its own, so a 4 here would mean that part of a
    // refused update had been applied.
    EXPECT_EQ(alice->await(alice->db().ref("users/" + uid + "/Genel/Cup").get()).value(), DbValue(3));
    // Read through Bob's client, since Alice is not allowed to look at his node.
    EXPECT_FALSE(bob->await(bob->db().ref("users/" + bobUid).get()).exists());
    // Overlapping paths are refused rather than applied in some order.
    EXPECT_THAT(
        alice->failure(root.update({{"users/" + uid + "/Genel", 1}, {"users/" + uid + "/Genel/Cup", 2}})),
        HasSubstr("overlap"));
    // A none value removes within the same update.
    alice->await(root.update({{"users/" + uid + "/Crew", DbValue{}}, {"users/" + uid + "/Genel/Cup", 5}}));
    auto snap = alice->await(alice->db().ref("users/" + uid).get());
    EXPECT_FALSE(snap.hasChild("Crew"));
    EXPECT_EQ(snap.child("Genel/Cup").value(), DbValue(5));
}

// Two devices of one player raise one counter at once: with compare-and-set no raise is lost.
Task<void> raise(Database& db, std::string path, int times, int& conflicts, bool& done) {
    // Reads once per raise, then loops on compare-and-set until its own raise is stored.
    auto ref = db.ref(path);
    for (int i = 0; i < times; ++i) {
        DbValue seen = (co_await ref.get()).value();
        while (true) {
            // Applied only if the node still holds `seen`. If both devices read 4 and the other
            // stores 5 first, this call is refused with current = 5.
            CasResult r = co_await ref.compareAndSet(seen, DbValue(seen.asInt() + 1));
            if (r.applied) break;
            ++conflicts;
            // The refusal already carries the stored value, so the next attempt starts from it
            // without another read: 5 becomes the expected value and 6 the new one.
            seen = r.current;
        }
    }
    done = true;
}

TEST_P(CloudContract, CompareAndSetLosesNoUpdateUnderTwoClients) {
    auto devices = twoDevices();
    // Bound by reference, so `devices` keeps owning both worlds and its pumpUntil() still works on
    // them.
    auto& [first, second, uid] = devices;
    std::string path = "users/" + uid + "/Crew/Points";
    int conflictsA = 0, conflictsB = 0;
    // The tasks hold references to these locals. Waiting for both flags before going on means that
    // neither task uses them after its work is done.
    bool doneA = false, doneB = false;
    const int n = 25;
    first->spawn(raise(first->db(), path, n, conflictsA, doneA));
    second->spawn(raise(second->db(), path, n, conflictsB, doneB));
    devices.pumpUntil([&] { return doneA && doneB; });
    // 2 * 25 = 50. Each lost raise would leave the total one lower.
    EXPECT_EQ(first->await(first->db().ref(path).get()).value(), DbValue(2 * n));

    // Expects 0 while 50 is stored, so nothing is written and the answer reports the 50.
    CasResult stale = first->await(first->db().ref(path).compareAndSet(DbValue(0), DbValue(1)));
    EXPECT_FALSE(stale.applied);
    EXPECT_EQ(stale.current, DbValue(2 * n));
    // A none value as the expectation means "only if absent", which turns compare-and-set into a
    // create.
    CasResult create = first->await(first->db().ref(path + "2").compareAndSet(DbValue{}, DbValue("new")));
    EXPECT_TRUE(create.applied);
    // The intruder passes the correct current value, so the comparison would succeed and only the
    // rules can refuse the write.
    auto [other, otherUid] = guest("intruder");
    EXPECT_EQ(other->failure(other->db().ref(path).compareAndSet(DbValue(2 * n), DbValue(0))),
              "Permission denied.");
}

// Two clients keep rewriting the same pair of nodes with updates while a third reads them: every
// read sees both nodes from one update, never one from each.
Task<void> rewritePair(Database& db, std::string base, int sign, int times, bool& done) {
    // The sign marks the writer: one client stores 7 and 7, the other -7 and -7. A pair such as 7
    // and -7, or 7 and 8, can only come from two different updates.
    for (int i = 1; i <= times; ++i) {
        std::vector<std::pair<std::string, DbValue>> pair;
        pair.emplace_back("Points", sign * i);
        pair.emplace_back("Mirror", sign * i);
        co_await db.ref(base).update(std::move(pair));
    }
    done = true;
}

TEST_P(CloudContract, ConcurrentUpdatesNeverMix) {
    auto devices = twoDevices();
    auto& [first, second, uid] = devices;
    // A third client reads, so awaiting a read pumps only the reader's own queue. The writers
    // advance through the explicit pumps in the loop.
    auto reader = client("same");
    std::string base = "users/" + uid + "/Crew";
    bool doneA = false, doneB = false;
    first->spawn(rewritePair(first->db(), base, 1, 30, doneA));
    second->spawn(rewritePair(second->db(), base, -1, 30, doneB));
    int mixed = 0, seen = 0;
    // Runs until both writers are done and at least one read found the node, so the check cannot
    // pass without having compared anything. The cap ends the loop if a writer never finishes.
    for (int i = 0; i < 100000 && !(doneA && doneB && seen > 0); ++i) {
        first->pump();
        second->pump();
        auto snap = reader->await(reader->db().ref(base).get());
        // Before the first update lands there is no node. Such a read shows nothing about mixing
        // and is not counted.
        if (!snap.exists()) continue;
        ++seen;
        if (!(snap.child("Points").value() == snap.child("Mirror").value())) ++mixed;
    }
    // An update that throws leaves its task before the flag is set, so a failed writer shows up
    // here as well.
    EXPECT_TRUE(doneA && doneB);
    EXPECT_GT(seen, 0);
    EXPECT_EQ(mixed, 0) << "of " << seen << " reads";
    EXPECT_FALSE(first->log().contains("failed", LogLevel::Error)) << "an update failed";
    EXPECT_FALSE(second->log().contains("failed", LogLevel::Error)) << "an update failed";
}

TEST_P(CloudContract, UnawaitedWritesApplyInIssueOrder) {
    auto [c, uid] = guest("order");
    auto coins = c->db().ref("users/" + uid + "/Genel/Currency");
    auto log = c->db().ref("users/" + uid + "/Log");
    // At i = 30 the order is: set 30, log e30, then remove Genel. The sets from 31 on create Genel
    // again, so the final 60 depends on the removal not being applied late.
    for (int i = 1; i <= 60; ++i) {
        (void)coins.set(i); // started, not awaited, as the game's saves do
        if (i % 10 == 0) (void)log.child("e" + std::to_string(i)).set(i);
        // The parent of Currency is Genel. The log entries sit under a sibling node and are not
        // touched by this removal.
        if (i == 30) (void)coins.parent().remove();
    }
    // The only awaited call. It is issued last and must be served after the writes before it, so
    // no separate wait is needed.
    auto snap = c->await(c->db().ref("users/" + uid).get());
    EXPECT_EQ(snap.child("Genel/Currency").value(), DbValue(60));
    // The removal at 30 came after the log entries up to 30 and before the rest.
    EXPECT_EQ(snap.child("Log").childrenCount(), 6u);
}

// Two devices of one player raise one counter at once with increments: each answer is the value
// its own increment made, so no two answers are equal and none is lost.
Task<void> incrementMany(Database& db, std::string path, int times, std::vector<std::int64_t>& seen,
                         bool& done) {
    // Each increment is awaited before the next is sent, so one device has at most one under way;
    // contention comes from the other device.
    for (int i = 0; i < times; ++i)
        seen.push_back((co_await db.ref(path).increment(1)).asInt());
    done = true;
}

TEST_P(CloudContract, IncrementIsOneCommitAndAnswersTheNewValue) {
    auto devices = twoDevices();
    auto& [first, second, uid] = devices;
    std::string path = "users/" + uid + "/Crew/Points";
    std::vector<std::int64_t> seenA, seenB;
    bool doneA = false, doneB = false;
    const int n = 20;
    first->spawn(incrementMany(first->db(), path, n, seenA, doneA));
    second->spawn(incrementMany(second->db(), path, n, seenB, doneB));
    devices.pumpUntil([&] { return doneA && doneB; });
    std::vector<std::int64_t> all = seenA;
    all.insert(all.end(), seenB.begin(), seenB.end());
    std::sort(all.begin(), all.end());
    // The answers of both devices together must be exactly 1 to 40. If two increments both
    // answered 7, the sorted list would hold 7 twice and miss another value.
    std::vector<std::int64_t> expected(2 * n);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(first->await(first->db().ref(path).get()).value(), DbValue(2 * n));

    // Kinds: an absent node counts as 0, integers stay integers, a double gives a double.
    auto node = first->db().ref("users/" + uid + "/Stats");
    // The steps on this node are 0 - 3 = -3, then -3 - 3 = -6, then -6 + 0.5 = -5.5. Only the last
    // one involves a double, and only then does the kind change.
    EXPECT_EQ(first->await(node.child("Fresh").increment(-3)), DbValue(-3));
    EXPECT_EQ(first->await(node.child("Fresh").increment(-3)).kind(), DbKind::Int);
    DbValue half = first->await(node.child("Fresh").increment(0.5));
    EXPECT_EQ(half.kind(), DbKind::Double);
    EXPECT_EQ(half, DbValue(-5.5));

    // Refusals change nothing.
    first->await(node.child("Name").set("Hawks"));
    EXPECT_THAT(first->failure(node.child("Name").increment(1)), HasSubstr("is not a number"));
    EXPECT_EQ(first->await(node.child("Name").get()).value(), DbValue("Hawks"));
    // The largest 64-bit integer. Adding 1 has to be refused; neither wrapping around nor
    // switching to a double is accepted, and the stored value stays as it was.
    first->await(node.child("Big").set(std::numeric_limits<std::int64_t>::max()));
    EXPECT_THAT(first->failure(node.child("Big").increment(1)), HasSubstr("does not fit in 64 bits"));
    EXPECT_EQ(first->await(node.child("Big").get()).value(),
              DbValue(std::numeric_limits<std::int64_t>::max()));
    // The text "1" is not converted to a number, even though it looks like one.
    EXPECT_EQ(first->failure(node.child("Fresh").increment("1")), "An increment needs a number.");
    auto [other, otherUid] = guest("intruder");
    EXPECT_EQ(other->failure(other->db().ref(path).increment(100)), "Permission denied.");
    EXPECT_EQ(first->await(first->db().ref(path).get()).value(), DbValue(2 * n));
}

TEST_P(CloudContract, ServerTimestampIsTheServicesClockWhereverItIsWritten) {
    auto [c, uid] = guest("clock");
    // Milliseconds since the epoch from this machine's system clock. The backend runs on the same
    // machine, so its times can be bracketed by readings taken here.
    auto msNow = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    auto crew = c->db().ref("users/" + uid + "/Crew");
    // Taken before the first write is issued, and `after` once the last one has answered, so each
    // stored time must fall between the two.
    std::int64_t before = msNow();
    DbValue record;
    record.setChild("Name", "Hawks");
    record.setChild("JoinedAt", serverTimestamp());
    c->await(crew.set(record));
    // One update with two placeholders, one of them nested. JoinedAt comes from an earlier request
    // and is therefore not expected to equal these two.
    c->await(crew.update({{"SeenAt", serverTimestamp()}, {"Deep/At", serverTimestamp()}}));
    c->await(crew.child("CasAt").compareAndSet(DbValue{}, serverTimestamp()));
    std::int64_t after = msNow();
    auto snap = c->await(crew.get());
    EXPECT_EQ(snap.child("Name").value(), DbValue("Hawks"));
    // Covers each way a placeholder was written: inside a map, as a direct child of an update, at
    // a deeper path of it, and as the new value of a compare-and-set.
    for (const char* at : {"JoinedAt", "SeenAt", "Deep/At", "CasAt"}) {
        DbValue v = snap.child(at).value();
        EXPECT_EQ(v.kind(), DbKind::Int) << at;
        EXPECT_GE(v.asInt(), before) << at;
        EXPECT_LE(v.asInt(), after) << at;
    }
    // One request puts one time everywhere it writes.
    EXPECT_EQ(snap.child("SeenAt").value(), snap.child("Deep/At").value());
    // The placeholder is for written values only; as an expected value it is refused.
    EXPECT_THAT(c->failure(crew.child("CasAt").compareAndSet(serverTimestamp(), 1)),
                HasSubstr("Invalid path segment"));
}

TEST_P(CloudContract, QueriesOrderByAChildsValueWithLimits) {
    auto [c, uid] = guest("bychild");
    auto crews = c->db().ref("users/" + uid + "/Crews");
    // Builds {Points, Stats: {Cups}, Leader}. Points is passed as a DbValue so that a record can
    // hold either an integer or a double.
    auto crew = [](DbValue points, int cups) {
        DbValue v;
        v.setChild("Points", std::move(points));
        v.assign(std::vector<std::string>{"Stats", "Cups"}, cups);
        v.setChild("Leader", "x");
        return v;
    };
    DbValue noPoints;
    noPoints.setChild("Leader", "y");
    // Hawks and Owls tie on 40 points but differ in cups, so the two orderings below cannot be
    // mistaken for each other. Doves and Kites lack both values.
    c->await(crews.update({{"Hawks", crew(40, 3)},
                           {"Eagles", crew(12, 9)},
                           {"Owls", crew(40, 1)},
                           {"Crows", crew(7.5, 5)},
                           {"Doves", noPoints},
                           {"Kites", "not a crew"}}));
    auto keysOf = [](const DbSnapshot& s) {
        std::vector<std::string> k;
        for (const auto& ch : s.children())
            k.push_back(ch.key());
        return k;
    };
    // Children without the child (or that are not maps) count as none and come first; ties by key.
    EXPECT_EQ(keysOf(c->await(crews.orderByChild("Points").get())),
              (std::vector<std::string>{"Doves", "Kites", "Crows", "Eagles", "Hawks", "Owls"}));
    // The full order ends with Eagles 12, Hawks 40, Owls 40, so the last two are the tied pair,
    // still in key order.
    auto top2 = c->await(crews.orderByChild("Points").limitToLast(2).get());
    EXPECT_EQ(keysOf(top2), (std::vector<std::string>{"Hawks", "Owls"}));
    EXPECT_EQ(top2.children()[0].child("Stats/Cups").value(), DbValue(3)); // whole children come back
    EXPECT_EQ(keysOf(c->await(crews.orderByChild("Points").limitToFirst(3).get())),
              (std::vector<std::string>{"Doves", "Kites", "Crows"}));
    // The ordering child may lie deeper than one level. The cups are Owls 1, Hawks 3, Crows 5,
    // Eagles 9, and the last three of those remain.
    EXPECT_EQ(keysOf(c->await(crews.orderByChild("Stats/Cups").limitToLast(3).get())),
              (std::vector<std::string>{"Hawks", "Crows", "Eagles"}));
    EXPECT_THAT(c->failure(crews.orderByChild("a.b").get()), HasSubstr("Invalid path segment"));
    EXPECT_THAT(c->failure(crews.orderByChild("").get()), HasSubstr("Invalid path"));
    EXPECT_FALSE(c->await(crews.child("none").orderByChild("Points").limitToFirst(1).get()).exists());
}

// A transaction whose compare-and-set is held while another device writes: it retries from the
// value it finds, and with no retries left it gives up, writes nothing and says so.
TEST_P(CloudContract, TransactionRetriesFromTheValueFoundAndReportsGivingUp) {
    // The first device gets the TestExecutor because its compare-and-set has to be stopped in
    // flight; the second writes through an ordinary executor meanwhile.
    auto devices = twoDevices(/*firstHasTestExecutor=*/true);
    auto& [a, b, uid] = devices;
    std::string path = "users/" + uid + "/Crew/Points";
    auto plusOne = [](const DbValue& v) -> std::optional<DbValue> { return DbValue(v.asInt() + 1); };

    struct Case {
        int maxRetries;
        DbTxResult::End end;
        std::int64_t stored;
    };
    for (const Case& k :
         {Case{3, DbTxResult::End::Committed, 101}, Case{0, DbTxResult::End::TooManyRetries, 100}}) {
        // Starts both cases from 5, whatever the case before left behind.
        a->await(a->db().ref(path).set(5));
        // Armed before the transaction starts. Only the compare-and-set on this path is held; the
        // transaction's read passes through and sees 5.
        a->executor().hold({cloud_op::compareAndSet, path});
        auto tx = a->db().ref(path).transaction(plusOne, k.maxRetries);
        // Once the executor is holding, the read has finished and the attempt to store 6 is
        // waiting. Without this wait the other device's write could land before the read, and
        // there would be no conflict.
        a->pumpUntil([&] { return a->executor().holding(); });
        b->await(b->db().ref(path).set(100)); // lands between the read and the compare-and-set
        a->executor().release();
        DbTxResult r = a->await(tx);
        // The held request expects 5 but finds 100. With three retries allowed, the second attempt
        // stores 101; with none, the transaction ends and 100 stays. In both cases the result's
        // value equals what is stored.
        EXPECT_EQ(r.end, k.end) << k.maxRetries;
        EXPECT_EQ(r.retries, k.maxRetries == 0 ? 0 : 1);
        EXPECT_EQ(r.value, DbValue(k.stored));
        EXPECT_EQ(a->await(a->db().ref(path).get()).value(), DbValue(k.stored));
    }
    EXPECT_TRUE(a->log().contains("gave up after 0 retries", LogLevel::Warning));

    // No value from the update: nothing is written. A refused path fails the result.
    DbTxResult aborted =
        a->await(a->db().ref(path).transaction([](const DbValue&) { return std::optional<DbValue>{}; }));
    // An aborted transaction still reports the value it read, here the 100 left by the second
    // case.
    EXPECT_EQ(aborted.end, DbTxResult::End::Aborted);
    EXPECT_EQ(aborted.value, DbValue(100));
    auto [other, otherUid] = guest("intruder");
    EXPECT_EQ(other->failure(other->db().ref(path).transaction(plusOne)), "Permission denied.");
}

// Transactions on two devices raise one counter together without losing a raise; started on a
// main thread, the update runs there.
Task<void> raiseByTransaction(Database& db, std::string path, int times, std::vector<std::thread::id>& ranOn,
                              int& retries, bool& done) {
    co_await db.ref(path).get(); // from here on the task runs inside its world's pump
    for (int i = 0; i < times; ++i) {
        // With up to 1000 retries, ordinary contention between two devices does not end a
        // transaction early.
        DbTxResult r = co_await db.ref(path).transaction(
            [&ranOn](const DbValue& v) -> std::optional<DbValue> {
                // Adds an entry on each run of the update, retries included, so the list counts
                // attempts as well as naming the thread.
                ranOn.push_back(std::this_thread::get_id());
                return DbValue(v.asInt() + 1);
            },
            1000);
        retries += r.retries;
    }
    done = true;
}

TEST_P(CloudContract, TransactionsOnTwoDevicesLoseNoRaise) {
    auto devices = twoDevices();
    auto& [first, second, uid] = devices;
    std::string path = "users/" + uid + "/Crew/Points";
    std::vector<std::thread::id> ranA, ranB;
    int retriesA = 0, retriesB = 0;
    bool doneA = false, doneB = false;
    const int n = 15;
    first->spawn(raiseByTransaction(first->db(), path, n, ranA, retriesA, doneA));
    second->spawn(raiseByTransaction(second->db(), path, n, ranB, retriesB, doneB));
    devices.pumpUntil([&] { return doneA && doneB; });
    EXPECT_EQ(first->await(first->db().ref(path).get()).value(), DbValue(2 * n));
    // Each transaction runs its update once plus once per retry. With 15 transactions per device
    // and, say, 4 retries in all, the lists together hold 34 entries.
    EXPECT_EQ(ranA.size() + ranB.size(), static_cast<std::size_t>(2 * n + retriesA + retriesB));
    // The test thread is the one pumping both worlds, so an update that ran on an executor's
    // thread would show a different id.
    for (auto id : ranA)
        EXPECT_EQ(id, std::this_thread::get_id());
    for (auto id : ranB)
        EXPECT_EQ(id, std::this_thread::get_id());
}

// A small rules file whose conditions read other paths: the crew's leader named at
// Crews/<crew>/Leader, and the crew named in the caller's own record.
TEST_P(CloudContract, RulesFileReadsOtherPathsOfTheTree) {
    std::string rules = dir_.file("crew-rules.json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the backend reads it.
    std::ofstream(rules) << R"j({"rules": [
      {"path": "users/$uid", "read": "auth.uid == $uid", "write": "auth.uid == $uid"},
      {"path": "Crews/$crew", "read": "auth.uid != null"},
      {"path": "Crews/$crew/Leader", "write": "!exists() && newData() == auth.uid"},
      {"path": "Crews/$crew/Members/$member", "write": "root/Crews/$crew/Leader == auth.uid"},
      {"path": "Crews/$crew/Points", "write": "root/users/auth.uid/Crew/Name == $crew"}
    ]})j";
    // Replaces the host made by SetUp(), with its own data folder so that nothing is shared. The
    // guests must be created after this line, because their transports come from host_.
    host_ = std::make_unique<BackendHost>(GetParam(), dir_.file("backend-rules"), nullptr, nullptr, rules);
    auto [lead, leadUid] = guest("lead");
    auto [member, memberUid] = guest("member");
    auto [outsider, outsiderUid] = guest("outsider");
    // Founding: the leader names themself, once.
    lead->await(lead->db().ref("Crews/Hawks/Leader").set(leadUid));
    // This entry in the leader's own record is what later opens Points to them; being the leader
    // is not enough for that rule.
    lead->await(lead->db().ref("users/" + leadUid + "/Crew/Name").set("Hawks"));
    // The outsider writes their own uid, so the second half of the condition holds. The refusal
    // comes from !exists(), since the leader is already set.
    EXPECT_EQ(outsider->failure(outsider->db().ref("Crews/Hawks/Leader").set(outsiderUid)),
              "Permission denied.");
    // Members are written by the leader only.
    member->await(member->db().ref("users/" + memberUid + "/Crew/Name").set("Hawks"));
    // The rule compares the crew's stored Leader with the caller, so a member cannot write even
    // the seat that carries their own uid.
    auto seat = "Crews/Hawks/Members/" + memberUid;
    EXPECT_EQ(member->failure(member->db().ref(seat).set("M#111")), "Permission denied.");
    lead->await(lead->db().ref(seat).set("M#111"));
    // Points are raised by whoever's record names the crew, and by nobody else.
    EXPECT_EQ(member->await(member->db().ref("Crews/Hawks/Points").increment(1)), DbValue(1));
    EXPECT_EQ(lead->await(lead->db().ref("Crews/Hawks/Points").increment(1)), DbValue(2));
    EXPECT_EQ(outsider->failure(outsider->db().ref("Crews/Hawks/Points").increment(10)),
              "Permission denied.");
    // Reading a crew only requires being signed in, so the outsider sees the whole crew. The 2
    // also shows that their increment by 10 was not counted.
    auto crew = outsider->await(outsider->db().ref("Crews/Hawks").get());
    EXPECT_EQ(crew.child("Points").value(), DbValue(2));
    EXPECT_EQ(crew.child("Members").childrenCount(), 1u);
    EXPECT_EQ(crew.child("Leader").value(), DbValue(leadUid));
}

TEST_P(CloudContract, VerifyAnswersWhoseSessionATokenIs) {
    // Talks to the transport directly, without a client, so the test can send tokens and bodies
    // that a client would not produce.
    auto t = host_->transport();
    CloudReply g = t->exchange({cloud_op::guest, {}, nlohmann::json::object()});
    std::string token = g.body["token"], uid = g.body["user"]["uid"];
    // The token under question travels in the body; the request's own session field stays empty,
    // so the caller is not signed in.
    auto verify = [&](nlohmann::json body) { return t->exchange({cloud_op::verify, {}, std::move(body)}); };
    // The name is null because the account has no PlayerName yet. It is looked up in the user's
    // data on each call, as the next steps show.
    EXPECT_EQ(verify({{"token", token}}).body,
              nlohmann::json({{"uid", uid}, {"anonymous", true}, {"name", nullptr}}));
    std::string name = "users/" + uid + "/QuillmarkOrtak/Genel/PlayerName";
    ASSERT_TRUE(t->exchange({cloud_op::set, token, {{"path", name}, {"value", "Rider#7"}}}).ok());
    EXPECT_EQ(verify({{"token", token}}).body["name"], "Rider#7");
    ASSERT_TRUE(t->exchange({cloud_op::set, token, {{"path", name}, {"value", 42}}}).ok());
    EXPECT_EQ(verify({{"token", token}}).body["name"], nullptr); // not a text: no name
    // Changes only the last of the 64 characters, to "1" if it was "0" and to "0" otherwise. The
    // result differs from the real token but keeps its length and form.
    std::string other = token.substr(0, 63) + (token.back() == '0' ? "1" : "0");
    for (const auto& bad :
         {nlohmann::json({{"token", other}}), nlohmann::json({{"token", "abc"}}),
          nlohmann::json({{"token", ""}}), nlohmann::json({{"token", 5}}), nlohmann::json::object()}) {
        // Unknown, too short, empty, of the wrong type or missing: all get the same status and
        // code.
        CloudReply r = verify(bad);
        EXPECT_EQ(r.status, 401) << bad;
        EXPECT_EQ(r.errorCode(), "session-invalid") << bad;
    }
    ASSERT_TRUE(t->exchange({cloud_op::signOut, token, nlohmann::json::object()}).ok());
    EXPECT_EQ(verify({{"token", token}}).errorCode(), "session-invalid");
}

TEST_P(CloudContract, WritesAreBoundedPerRequestAndPerUser) {
    auto t = host_->transport();
    // Each call signs in a new guest, so `me` and `other` are different users with separate
    // quotas.
    auto session = [&] { return t->exchange({cloud_op::guest, {}, nlohmann::json::object()}).body; };
    nlohmann::json me = session(), other = session();
    std::string token = me["token"], base = "users/" + me["user"]["uid"].get<std::string>();
    auto set = [&](const std::string& path, nlohmann::json value, const std::string& tok) {
        return t->exchange({cloud_op::set, tok, {{"path", path}, {"value", std::move(value)}}});
    };
    // Values per request.
    nlohmann::json many = nlohmann::json::object();
    // One value above the limit. Erasing k0 leaves exactly 10000, which is accepted, so the two
    // requests pin the boundary from both sides.
    for (int i = 0; i < 10001; ++i)
        many["k" + std::to_string(i)] = i;
    CloudReply wide = set(base + "/Many", many, token);
    EXPECT_EQ(wide.status, 413);
    EXPECT_EQ(wide.errorCode(), "too-large");
    many.erase("k0");
    EXPECT_TRUE(set(base + "/Many", many, token).ok());
    // Null removes the node again, so these values do not take up space in the byte count that
    // follows.
    EXPECT_TRUE(set(base + "/Many", nullptr, token).ok());
    // Bytes per user: two 900 kB blobs fit in 2 MiB, a third does not and is not kept.
    std::string blob(900'000, 'x');
    EXPECT_TRUE(set(base + "/A", blob, token).ok());
    EXPECT_TRUE(set(base + "/B", blob, token).ok());
    CloudReply full = set(base + "/C", blob, token);
    EXPECT_EQ(full.status, 413);
    EXPECT_EQ(full.errorCode(), "quota-exceeded");
    EXPECT_FALSE(t->exchange({cloud_op::get, token, {{"path", base + "/C"}}}).body["exists"].get<bool>());
    // With A shrunk, B and C together are back at about 1,800,000 bytes, so the write that was
    // just refused now fits.
    EXPECT_TRUE(set(base + "/A", "small", token).ok()); // replacing frees the space
    EXPECT_TRUE(set(base + "/C", blob, token).ok());
    // The first user is nearly full at this point. The same blob goes through for the other one,
    // so usage is counted for each user separately.
    std::string otherBase = "users/" + other["user"]["uid"].get<std::string>();
    EXPECT_TRUE(set(otherBase + "/A", blob, other["token"]).ok());
}

// Registers each case once per backend kind. The generator gives readable names, such as
// Backends/CloudContract.ReadinessIsAvailable/Served, which can be used to filter for one backend.
INSTANTIATE_TEST_SUITE_P(Backends, CloudContract,
                         ::testing::Values(BackendKind::Embedded, BackendKind::Served), [](const auto& info) {
                             return info.param == BackendKind::Embedded ? "Embedded" : "Served";
                         });

} // namespace
} // namespace vl::test
