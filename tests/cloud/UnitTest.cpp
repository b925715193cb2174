// The pieces under the service: values and their order, paths, the wire codec, e-mail and
// password checks, the rules language, the store's failure handling and the command line.
#include "engine/cloud/CloudProtocol.h"
#include "engine/cloud/DbPath.h"
#include "engine/cloud/DbValue.h"
#include "engine/cloud/SessionFile.h"
#include "server/backend/BackendConfig.h"
#include "server/backend/Credentials.h"
#include "server/backend/Rules.h"
#include "server/backend/SqliteStore.h"
#include "tests/cloud/CloudTestSupport.h"

#include <charconv>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vl::test {
namespace {

using ::testing::HasSubstr;

// Compares neighbours in both directions, so a comparison that answers "less" both ways round
// would be caught.
TEST(DbValueOrder, FollowsTheFixedOrderOfKinds) {
    DbValue map;
    map.setChild("k", 1);
    // Each value sorts strictly before the next one.
    std::vector<DbValue> ascending = {DbValue{},           DbValue(false),
                                      DbValue(true),       DbValue(-5),
                                      DbValue(-4.5),       DbValue(0),
                                      DbValue(0.25),       DbValue(9007199254740993LL),
                                      DbValue(1e300),      DbValue(""),
                                      DbValue("B"),        DbValue("a"),
                                      DbValue("\xC3\xA9"), map};
    // Written as i + 1 < size() so that nothing is subtracted from an unsigned size.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(compareDbValues(ascending[i], ascending[i + 1]), 0) << i;
        EXPECT_GT(compareDbValues(ascending[i + 1], ascending[i]), 0) << i;
    }
    EXPECT_EQ(compareDbValues(DbValue(40), DbValue(40.0)), 0);
    EXPECT_EQ(DbValue(40), DbValue(40.0));
    // The integer is 2^53 + 1, which a double cannot hold. Converting it first would round it to
    // 2^53 and make the two equal.
    EXPECT_FALSE(DbValue(9007199254740993LL) == DbValue(9007199254740992.0)); // no rounding through double
    EXPECT_FALSE(DbValue(1) == DbValue(true));
    EXPECT_FALSE(DbValue("1") == DbValue(1));
}

// text() drops the kind, unlike the wire codec: 3.0 becomes "3" here, and none becomes empty text.
// Keys of a map come out sorted, whatever order they were set in.
TEST(DbValueText, IsPlainAndReadsBackAsTheNumber) {
    DbValue map;
    map.setChild("b", 2);
    map.setChild("a", "x");
    const std::pair<DbValue, std::string> cases[] = {
        {DbValue{}, ""},
        {DbValue(true), "true"},
        {DbValue(false), "false"},
        {DbValue(-2147483648LL), "-2147483648"},
        {DbValue(9007199254740993LL), "9007199254740993"},
        {DbValue(3.0), "3"},
        {DbValue(0.1), "0.1"},
        {DbValue(-1.5e-7), "-1.5e-07"},
        {DbValue(1e21), "1e+21"},
        {DbValue("200000"), "200000"},
        {DbValue("Hawks#1"), "Hawks#1"},
        {map, R"({"a":"x","b":2})"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(value.text(), text) << describeDbValue(value);
    // The shortest form still reads back to the same double.
    for (double d : {0.1, 1.0 / 3.0, 123456.789, 5e-324}) {
        // The last number, 5e-324, is the smallest double above zero, where a digit too few is
        // most likely to read back as something else.
        std::string t = DbValue(d).text();
        double back = 0;
        // from_chars ignores the locale. Should it fail, back stays 0, which equals none of the
        // numbers tested.
        std::from_chars(t.data(), t.data() + t.size(), back);
        EXPECT_EQ(back, d) << t;
    }
}

// Follows one value through replacing, widening and pruning; each step relies on the tree left by
// the one before.
TEST(DbValueTree, AssignReplacesAndPrunes) {
    DbValue v;
    std::vector<std::string> ab = {"a", "b"}, abc = {"a", "b", "c"}, ax = {"a", "x"};
    // After these two calls the tree is {a: {b: {c: 1}, x: "s"}}.
    v.assign(abc, 1);
    v.assign(ax, "s");
    v.assign(ab, 2); // replaces the subtree at a/b
    EXPECT_EQ(v.find(ab)->asInt(), 2);
    // find() answers a missing path with a null pointer, so a result has to be known to exist
    // before it is followed.
    EXPECT_EQ(v.find(abc), nullptr);
    v.assign(abc, 3); // below a scalar: it becomes a map
    EXPECT_TRUE(v.find(ab)->isMap());
    // Assigning none removes. Taking out c empties b, which goes too; taking out x then empties a
    // and with it the root.
    v.assign(abc, DbValue{});
    v.assign(ax, DbValue{});
    EXPECT_TRUE(v.isNone()); // emptied maps are gone all the way up
}

// The number after the JSON is the depth limit, 32 for ordinary values here and 1 where the limit
// itself is tested.
TEST(WireCodec, KeepsKindsAndRefusesWhatTheTreeCannotHold) {
    auto j = nlohmann::json::parse(R"({"i": 3, "d": 3.0, "s": "x", "b": false, "m": {"n": null}})");
    auto v = dbValueFromJson(j, 32);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->child("i")->kind(), DbKind::Int);
    // The decimal point decides the kind: 3 arrives as Int and 3.0 as Double, and both go out
    // again as they came.
    EXPECT_EQ(v->child("d")->kind(), DbKind::Double);
    EXPECT_EQ(v->child("m"), nullptr); // a map holding only none does not exist
    EXPECT_EQ(dbValueToJson(*v).dump(), R"({"b":false,"d":3.0,"i":3,"s":"x"})");
    // Arrays have no place in the tree, a slash or an empty key could not be named by a path, and
    // 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer.
    for (const char* bad : {R"([1])", R"({"a/b": 1})", R"({"": 1})", R"(18446744073709551615)"})
        EXPECT_FALSE(dbValueFromJson(nlohmann::json::parse(bad), 32)) << bad;
    // One level of nesting too many for a limit of 1; the same value would pass with 32.
    EXPECT_FALSE(dbValueFromJson(nlohmann::json::parse(R"({"a":{"b":1}})"), 1));
}

TEST(Paths, ParseAndRelate) {
    auto p = DbPath::parse("users/u1/Crew/Name");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->depth(), 4u);
    EXPECT_EQ(p->key(), "Name");
    EXPECT_EQ(p->parent().text(), "users/u1/Crew");
    EXPECT_TRUE(DbPath::parse("users/u1")->contains(*p));
    // Containment goes by whole segments: "users/u" is a prefix of the text but not a parent of
    // "users/u1".
    EXPECT_FALSE(DbPath::parse("users/u")->contains(*p));
    EXPECT_TRUE(DbPath::parse("")->isRoot());
    EXPECT_TRUE(DbPath::parse("caf\xC3\xA9/%2F/-_ ~"));
    // The byte 0xFF does not occur in valid UTF-8.
    EXPECT_FALSE(DbPath::parse("bad\xff"));
}

TEST(Emails, AreTrimmedLowerCasedAndChecked) {
    // Lower case is applied to the domain alone; the part before the @ keeps its capitals, so
    // Rider.One and rider.one remain different addresses.
    EXPECT_EQ(*normaliseEmail("  Rider.One@Mail.Example.COM\t"), "Rider.One@mail.example.com");
    for (const char* bad : {"plain", "@example.com", "a@", "a@b", "a@@b.com", "a b@c.com", "a@-b.com",
                            "a..b@c.com", ".a@c.com", "a@b..com", "a@b.c-", "a<b@c.com"})
        EXPECT_EQ(normaliseEmail(bad).error(), "The email address is badly formatted.") << bad;
    // A true result means there is a fault, so the expectations read the other way round from a
    // validity check. Five characters are too few, and 1025 too many.
    EXPECT_TRUE(passwordError("12345"));
    EXPECT_FALSE(
        passwordError("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")); // six characters, twelve bytes
    EXPECT_TRUE(passwordError(std::string(1025, 'x')));
}

TEST(Secrets, HashesVerifyAndTokensAreNotStoredAsIs) {
    // The minimal cost keeps the test quick. The result is the encoded form, which carries its own
    // salt and cost, so verifying needs no other input than the password.
    auto h = hashPassword("secret1", PasswordCost::minimal());
    ASSERT_TRUE(h);
    EXPECT_THAT(*h, HasSubstr("$argon2id$"));
    EXPECT_THAT(*h, ::testing::Not(HasSubstr("secret1")));
    EXPECT_TRUE(verifyPassword(*h, "secret1"));
    EXPECT_FALSE(verifyPassword(*h, "secret2"));
    std::string t = randomToken();
    EXPECT_EQ(t.size(), 64u);
    EXPECT_NE(t, randomToken());
    EXPECT_NE(tokenHash(t), t);
    // Unlike a password hash, tokenHash() gives the same result for the same token, so a stored
    // hash can be matched against a token that comes in later.
    EXPECT_TRUE(sameSecret(tokenHash(t), tokenHash(t)));
    EXPECT_FALSE(sameSecret(tokenHash(t), tokenHash(t + "x")));
}

// Each text has one fault, and the expected piece of the message must say where or what it is. The
// surrounding wording may change without breaking the test.
TEST(RulesText, ErrorsNameTheRuleAndTheFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    std::vector<Case> cases = {
        {"not json", "not valid JSON"},
        {R"j({"rules": {}})j", "\"rules\" array"},
        {R"j({"rules": [{"path": "a/$x", "read": "$y == 1"}]})j",
         "rules[0] (a/$x) read: unknown variable $y"},
        {R"j({"rules": [{"path": "a", "write": "auth.uid == "}]})j", "ends too early"},
        {R"j({"rules": [{"path": "a", "write": "whoami()"}]})j", "unknown name"},
        {R"j({"rules": [{"path": "a.b", "read": "true"}]})j", "Invalid path segment"},
        {R"j({"rules": [{"path": "a", "raed": "true"}]})j", "unknown field \"raed\""},
        {R"j({"rules": [{"path": "a/$x/$x", "read": "true"}]})j", "distinct"},
        {R"j({"rules": [{"path": "a", "read": "data(b/c"}]})j", "')' is missing"},
    };
    for (const auto& c : cases) {
        auto r = RuleSet::parse(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_THAT(r.error(), HasSubstr(c.error)) << c.text;
    }
    // The built-in rules go through the same parser, so an edit to them that does not parse fails
    // here.
    EXPECT_TRUE(RuleSet::parse(RuleSet::defaultText()));
}

// Rules checked against a real store: put data, then ask what a caller may read or write.
class RulesOnStore : public ::testing::Test {
protected:
    // Opens the store before parsing, and keeps both for the questions asked later. A failure ends
    // load() itself, not its caller.
    void load(const char* text) {
        auto s = SqliteStore::open(dir_.file("rules.db"));
        ASSERT_TRUE(s);
        store_ = std::move(s).value();
        auto r = RuleSet::parse(text);
        ASSERT_TRUE(r) << r.error();
        rules_ = std::make_unique<RuleSet>(std::move(r).value());
    }
    // Writes straight into the store without asking the rules, so a test can set up data that its
    // callers would not be allowed to write.
    void put(const std::string& path, DbValue v) {
        std::vector<StoreJob> jobs{[&](StoreView& view) { view.writeTree(*DbPath::parse(path), v); }};
        store_->writeGroup(jobs);
    }
    // Only asks; nothing is stored. An empty uid stands for a signed-out caller, and anonymous
    // tells a guest from an account with an e-mail.
    bool canWrite(const std::string& who, const std::string& path, DbValue v, bool anonymous = true) {
        bool ok = false;
        store_->read([&](StoreView& view) {
            auto p = *DbPath::parse(path);
            // The planned write is handed over with the stored view, which lets a condition
            // compare data() with newData() or count the children as they would be afterwards.
            ok = rules_->canWrite(AuthInfo{who, anonymous, {}}, p, view, {{p, v}});
        });
        return ok;
    }
    bool canRead(const std::string& who, const std::string& path) {
        bool ok = false;
        store_->read([&](StoreView& view) {
            ok = rules_->canRead(AuthInfo{who, true, {}}, *DbPath::parse(path), view);
        });
        return ok;
    }

    // Declared first so that it is destroyed last, after the store with its open file.
    TempDir dir_;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<RuleSet> rules_;
};

// Rules as the crews will need them: a crew's members are written by the member or the leader,
// a crew holds at most four members, and the leader is whoever the crew node names.
class CrewRules : public RulesOnStore {
protected:
    void SetUp() override {
        // A rule also covers what lies below its path, and one grant is enough: a member's own
        // write passes by the Members rule although the crew's rule refuses it.
        load(R"j({"rules": [
          {"path": "users/$uid", "read": "auth.uid == $uid", "write": "auth.uid == $uid"},
          {"path": "Crews/$crew", "read": "auth.uid != null",
           "write": "auth.uid != null && (!exists() || data(Crews/$crew/LeaderUid) == auth.uid)"},
          {"path": "Crews/$crew/Members/$member",
           "write": "(auth.uid == $member || data(Crews/$crew/LeaderUid) == auth.uid) && newCount(Crews/$crew/Members) <= 4"},
          {"path": "Leaderboards/$board/$entry", "read": "true",
           "write": "auth.anonymous == false && isNumber(newData()) && newData() > data()"}
        ]})j");
        put("Crews/Hawks/LeaderUid", "lead");
        put("Crews/Hawks/Members/lead", "Lead#100");
    }
};

TEST_F(CrewRules, ConditionsUseIdentityDataAndTheNewValue) {
    EXPECT_TRUE(canWrite("p1", "Crews/Hawks/Members/p1", "P1#111"));   // a player adds themself
    EXPECT_TRUE(canWrite("lead", "Crews/Hawks/Members/p2", "P2#222")); // the leader adds anyone
    EXPECT_FALSE(canWrite("p1", "Crews/Hawks/Members/p2", "P2#222"));  // others may not
    // The crew's rule covers this path. Hawks exists and its LeaderUid is "lead", so both halves
    // of the "or" are false for p1.
    EXPECT_FALSE(canWrite("p1", "Crews/Hawks/LeaderUid", "p1"));       // nor take the crew over
    // Nothing is stored under Eagles, so !exists() is true and any signed-in caller may create it.
    EXPECT_TRUE(canWrite("p1", "Crews/Eagles/LeaderUid", "p1"));       // founding a new crew
    EXPECT_FALSE(canWrite("", "Crews/Eagles/LeaderUid", ""));          // signed out
    for (const char* m : {"m2", "m3", "m4"})
        put(std::string("Crews/Hawks/Members/") + m, "x");
    // The leader and m2 to m4 make four members. newCount() counts the planned one as well, giving
    // 5, which is not <= 4.
    EXPECT_FALSE(canWrite("p5", "Crews/Hawks/Members/p5", "P5#555")); // a fifth member would be too many
    EXPECT_TRUE(canRead("p1", "Crews/Hawks"));
    EXPECT_FALSE(canRead("", "Crews/Hawks"));
    // Grants reach down, not up: the read rule on Crews/$crew says nothing about the list of crews
    // itself.
    EXPECT_FALSE(canRead("p1", "Crews"));
    EXPECT_FALSE(canRead("p1", "users/lead"));

    put("Leaderboards/Cups/Rider@123", 60);
    EXPECT_FALSE(canWrite("p1", "Leaderboards/Cups/Rider@123", 61, true)); // guests may not submit
    EXPECT_TRUE(canWrite("p1", "Leaderboards/Cups/Rider@123", 61, false));
    EXPECT_FALSE(canWrite("p1", "Leaderboards/Cups/Rider@123", 50, false)); // never lower
    // In the fixed order of kinds text comes after numbers, so isNumber() keeps the answer from
    // resting on the > comparison alone.
    EXPECT_FALSE(canWrite("p1", "Leaderboards/Cups/Rider@123", "lots", false));
}

// Conditions that read other paths: built from a pattern variable (root/Crews/$crew/Leader),
// and from a stored value (the crew named in the caller's own record).
class PathsFromValues : public RulesOnStore {
protected:
    void SetUp() override {
        // root/ reads the stored tree and newRoot/ the tree as it would be after the write.
        // Brackets turn the value found at a path into one segment of another path.
        load(R"j({"rules": [
          {"path": "users/$uid", "read": "auth.uid == $uid", "write": "auth.uid == $uid"},
          {"path": "users/$uid/Crew/Name",
           "write": "root/Crews/[newRoot/users/$uid/Crew/Name]/Leader == auth.uid"},
          {"path": "Crews/$crew/Members/$member", "write": "root/Crews/$crew/Leader == auth.uid"},
          {"path": "Crews/$crew/Points", "write": "root/users/auth.uid/Crew/Name == $crew && isNumber(newData())"},
          {"path": "Notices/$n", "write": "data(Crews/[ root/users/auth.uid/Crew/Name ]/Leader) == auth.uid"},
          {"path": "Slots/$slot", "write": "exists(Crews/Hawks/Members/[root/Seats/$slot])"}
        ]})j");
        put("Crews/Hawks/Leader", "lead");
        put("Crews/Owls/Leader", "boss");
        put("users/lead/Crew/Name", "Hawks");
        put("users/m1/Crew/Name", "Hawks");
        put("users/boss/Crew/Name", "Owls");
        put("Crews/Hawks/Members/m1", "M1#111");
        // Three kinds of value to be used as a segment: text, an integer and a boolean. Seat 4 is
        // left out on purpose to stand for a missing one.
        put("Seats/1", "m1");
        put("Seats/2", 7);
        put("Seats/3", true);
    }
};

TEST_F(PathsFromValues, ConditionsReadPathsBuiltFromVariablesAndStoredValues) {
    // From a pattern variable: the crew's leader uid.
    EXPECT_TRUE(canWrite("lead", "Crews/Hawks/Members/p2", "P2#222"));
    EXPECT_FALSE(canWrite("m1", "Crews/Hawks/Members/p2", "P2#222"));
    EXPECT_FALSE(canWrite("boss", "Crews/Hawks/Members/p2", "P2#222")); // a leader, of another crew
    // A missing leader reads as none, which does not equal the caller's uid.
    EXPECT_FALSE(canWrite("lead", "Crews/Nobody/Members/p2", "x"));     // no crew there: no leader
    // From the caller's stored crew name: members raise their own crew's points only.
    EXPECT_TRUE(canWrite("m1", "Crews/Hawks/Points", 5));
    // The rule looks up users/m1/Crew/Name, finds Hawks and compares it with the $crew of the
    // path, which is Owls here.
    EXPECT_FALSE(canWrite("m1", "Crews/Owls/Points", 5));
    EXPECT_FALSE(canWrite("m1", "Crews/Hawks/Points", "five"));
    EXPECT_FALSE(canWrite("loner", "Crews/Hawks/Points", 5)); // nothing stored: the segment is unknown
    // A stored value inside data(...), spaces around it allowed.
    EXPECT_TRUE(canWrite("lead", "Notices/n1", "hello"));
    EXPECT_FALSE(canWrite("m1", "Notices/n1", "hello"));
    // From the value being written: the leader may put another player into the leader's crew.
    EXPECT_TRUE(canWrite("lead", "users/p2/Crew/Name", "Hawks"));
    EXPECT_FALSE(canWrite("lead", "users/p2/Crew/Name", "Owls"));
    EXPECT_FALSE(canWrite("lead", "users/p2/Crew/Name", "a/b")); // not a key: denied, not folded
    // Text names the segment as it is, an integer by its digits, anything else denies.
    EXPECT_TRUE(canWrite("anyone", "Slots/1", 1));
    // Seat 2 holds the integer 7, so this member, stored under the key "7", is the one the
    // condition looks for.
    put("Crews/Hawks/Members/7", "Seven");
    EXPECT_TRUE(canWrite("anyone", "Slots/2", 1));
    // The boolean has no form as a segment, and seat 4 has no value at all; both deny instead of
    // raising an error.
    EXPECT_FALSE(canWrite("anyone", "Slots/3", 1));
    EXPECT_FALSE(canWrite("anyone", "Slots/4", 1));
}

// Covers paths inside conditions. Each snippet is placed in an otherwise valid rule whose path
// binds $v, so the fault reported can come only from the snippet.
TEST(RulesText, PathExpressionsReportTheirFaults) {
    const std::pair<const char*, const char*> cases[] = {
        {"root == 1", "'/' and a path expected after root"}, {"root/a/ == 1", "a path segment is missing"},
        {"root/a/[root/b == 1", "a ']' is missing"},         {"root/a/$nope == 1", "unknown variable $nope"},
        {"data(a/[)", "unexpected character ')'"},           {"root/a.b == 1", "Invalid path segment"},
    };
    for (const auto& [condition, error] : cases) {
        std::string text = std::string(R"j({"rules": [{"path": "x/$v", "write": ")j") + condition + "\"}]}";
        auto r = RuleSet::parse(text);
        ASSERT_FALSE(r) << condition;
        EXPECT_THAT(r.error(), HasSubstr(error)) << condition;
    }
}

// Works out the value at a/b, which was {x: 1}, after one write somewhere else in the tree,
// without a store.
TEST(ValueAfterWrites, OverlaysWritesAboveBelowAndAtThePath) {
    auto p = [](const char* s) { return *DbPath::parse(s); };
    DbValue before;
    before.setChild("x", 1);
    DbValue inner;
    inner.setChild("n", DbValue(inner));
    DbValue above;
    above.assign(std::vector<std::string>{"b", "y"}, 2);
    // The write at a brings its own b, so the old x is gone and b is {y: 2}. The pointer from
    // child() is used within this statement, while the temporary still lives.
    EXPECT_EQ(valueAfterWrites(p("a/b"), before, {{p("a"), above}}).child("y")->asInt(), 2);
    // A write below is merged in: {x: 1, z: 3}, two children.
    EXPECT_EQ(valueAfterWrites(p("a/b"), before, {{p("a/b/z"), 3}}).children().size(), 2u);
    EXPECT_TRUE(valueAfterWrites(p("a/b"), before, {{p("a/b"), DbValue{}}}).isNone());
    // A write on a path that neither contains a/b nor lies under it leaves the value as it was.
    EXPECT_EQ(valueAfterWrites(p("a/b"), before, {{p("c"), 3}}), before);
}

// Opening must fail without creating a fresh database over the old content, and the message must
// name the file so that an operator can find it.
TEST(Store, RefusesADamagedFileAndLeavesItAsItWas) {
    TempDir dir;
    std::string file = dir.file("backend.db");
    std::string junk = "this is not a database, but it may be someone's only copy of something";
    { std::ofstream(file, std::ios::binary) << junk; }
    auto s = SqliteStore::open(file);
    ASSERT_FALSE(s);
    EXPECT_THAT(s.error(), HasSubstr("backend.db"));
    // Read in binary and compared as a whole, so a single changed or added byte would show.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), junk);
}

// Jobs of a group are committed together, yet one that throws must take back just its own writes
// and let the later ones run.
TEST(Store, AFailingJobInAGroupIsUndoneAlone) {
    TempDir dir;
    auto store = std::move(SqliteStore::open(dir.file("g.db"))).value();
    auto path = [](const char* s) { return *DbPath::parse(s); };
    std::vector<StoreJob> jobs = {
        [&](StoreView& v) { v.writeTree(path("a"), 1); },
        [&](StoreView& v) {
            // Writes before throwing, so that there is something to undo; a job that threw at once
            // would prove nothing.
            v.writeTree(path("b"), 2);
            throw std::runtime_error("refused");
        },
        [&](StoreView& v) { v.writeTree(path("c"), 3); },
    };
    auto results = store->writeGroup(jobs);
    // A result holds the error, so false means the job went through and true that it failed.
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_FALSE(results[2]);
    DbValue all;
    // An empty path is the root, so this reads the whole tree: a and c are left.
    store->read([&](StoreView& v) { all = v.readTree(DbPath{}); });
    EXPECT_EQ(all.children().size(), 2u);
    EXPECT_EQ(all.child("b"), nullptr);
}

TEST(KeptSession, IsOwnerOnlyAndADamagedFileMeansSignedOut) {
    TempDir dir;
    Log log;
    log.setSink({});
    // Keeps the log lines in memory, which the check for the "damaged" warning near the end
    // depends on.
    log.capture(true);
    SessionFile file(dir.file("cloud-session.json"));
    // No file yet: this is the ordinary signed-out state, not an error.
    EXPECT_FALSE(file.load(log));
    ASSERT_TRUE(file.save({std::string(64, 'a'), AuthUser{"u1", false, "rider@example.com"}}, log));
    auto perms = std::filesystem::status(file.path()).permissions();
    // No bit for group or others may be set, because the file holds a token that signs its bearer
    // in.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    auto back = file.load(log);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user, (AuthUser{"u1", false, "rider@example.com"}));
    // Ranges from text that is no JSON to JSON of the wrong shape: an array, a token that is a
    // number, and an object without a token. The stream closes at the end of its statement, before
    // load() reads the file.
    for (const char* junk : {"", "{", "[]", R"({"token": 5})", R"({"uid": "u1"})"}) {
        std::ofstream(file.path(), std::ios::trunc) << junk;
        EXPECT_FALSE(file.load(log)) << junk;
    }
    EXPECT_TRUE(log.contains("damaged", LogLevel::Warning));
    file.clear(log);
    EXPECT_FALSE(std::filesystem::exists(file.path()));
}

TEST(BackendFlags, FlagsWinOverTheEnvironment) {
    // The lookup is passed in, so the test neither depends on the real environment nor changes it.
    auto env = [](const char* name) -> std::string {
        if (std::string(name) == "VL_BACKEND_PORT") return "9000";
        if (std::string(name) == "VL_BACKEND_DATA") return "/srv/env-data";
        return "";
    };
    // Uses both ways to write a flag, with the value as the next argument and after an equals
    // sign.
    auto cfg = BackendConfig::parse({"--port", "9100", "--outbox=/tmp/mail"}, env);
    ASSERT_TRUE(cfg) << cfg.error();
    // The flag's 9100 replaces the 9000 from the environment. The data folder has no flag, so
    // there the environment's value is kept and the file name is added to it.
    EXPECT_EQ(cfg->http.port, 9100);
    EXPECT_EQ(cfg->http.address, "127.0.0.1");
    EXPECT_EQ(cfg->service.dataFile, "/srv/env-data/backend.db");
    EXPECT_EQ(cfg->service.outboxDir, "/tmp/mail");
    EXPECT_EQ(cfg->service.guestPurgeAfterMs, 30LL * 24 * 3600 * 1000); // served: on by default
    auto none = [](const char*) { return std::string(); };
    auto limits = BackendConfig::parse({"--header-timeout", "3", "--signup-limit", "0", "--guest-purge-days",
                                        "0", "--user-quota=1024", "--trusted-proxy", "10.0.0.2"},
                                       none);
    ASSERT_TRUE(limits) << limits.error();
    // Given in seconds and kept in milliseconds: 3 becomes 3000.
    EXPECT_EQ(limits->http.headerTimeoutMs, 3000);
    // Zero is a legal value for the sign-up limit and the purge age, while the idle timeout below
    // refuses it.
    EXPECT_EQ(limits->service.limits.signUpsPerHour, 0);
    EXPECT_EQ(limits->service.guestPurgeAfterMs, 0);
    EXPECT_EQ(limits->service.userQuotaBytes, 1024u);
    EXPECT_EQ(limits->http.trustedProxy, "10.0.0.2");
    // Among these, 70000 is above the highest port, 65535, a flag lacks its value, and a
    // certificate comes without its key. Each list must fail by itself, as the environment is
    // empty.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--port", "70000"},
                                         {"--port"},
                                         {"--colour", "red"},
                                         {"--tls-cert", "c.pem"},
                                         {"--rules", "/no/such/rules.json"},
                                         {"--password-cost", "cheap"},
                                         {"--idle-timeout", "0"},
                                         {"--hash-threads", "many"}})
        EXPECT_FALSE(BackendConfig::parse(bad, none)) << bad[0];
}

} // namespace
} // namespace vl::test
