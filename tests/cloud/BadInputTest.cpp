// Hostile and broken requests: each gets a clear error, the service keeps running, and the
// data stays as it was.
#include "CloudTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

namespace vl::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Runs each test against the embedded and the served backend, with one signed-in guest and a
// little stored data as the state that must survive. The transport is destroyed before the host,
// and the host before its folder.
class BadInput : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        host_ = std::make_unique<BackendHost>(GetParam(), dir_.file("backend"));
        t_ = host_->transport();
        // The guest sign-in goes out with an empty token, since there is no session yet.
        CloudReply r = t_->exchange({cloud_op::guest, {}, json::object()});
        ASSERT_TRUE(r.ok());
        token_ = r.body["token"];
        uid_ = r.body["user"]["uid"];
        // send() and mine() read token_ and uid_, so this seed write has to come after both are
        // set.
        ASSERT_TRUE(
            send(cloud_op::set, {{"path", mine()}, {"value", {{"coins", 7}, {"name", "Rider#123"}}}}).ok());
    }
    // A token of "-" stands for the fixture's own session, so most callers leave it out; another
    // value, even an empty one, is passed on as it is.
    CloudReply send(const std::string& op, json body, std::string token = "-") {
        return t_->exchange({op, token == "-" ? token_ : token, std::move(body)});
    }
    std::string mine() const { return "users/" + uid_ + "/Genel"; }
    // Reads the whole user node, one level above mine(), so a stray write next to Genel would show
    // up too.
    json stored() { return send(cloud_op::get, {{"path", "users/" + uid_}}).body; }

    TempDir dir_;
    std::unique_ptr<BackendHost> host_;
    std::unique_ptr<CloudTransport> t_;
    std::string token_, uid_;
};

TEST_P(BadInput, MalformedRequestsGetClearErrorsAndChangeNothing) {
    json before = stored();
    std::string deep = "{}";
    // Wraps the empty object 40 times, giving 41 nested objects. The text is valid JSON and parses
    // here, so the refusal has to come from the service's own depth limit.
    for (int i = 0; i < 40; ++i)
        deep = "{\"k\":" + deep + "}";
    std::string p = mine();
    struct Case {
        const char* what;
        std::string op;
        json body;
        int status;
        const char* message;
    };
    // Brace lists become JSON by their shape: {1, 2} is an array, while a list of pairs that start
    // with a text, such as {{"a.b", 1}}, is an object. The integer 18446744073709551615 is 2^64 -
    // 1, which fits an unsigned 64-bit value but not a signed one. Path cases cover both plain and
    // percent-encoded separators, and the message texts are fragments, not whole errors.
    std::vector<Case> cases = {
        {"path of wrong type",
         cloud_op::set,
         {{"path", 5}, {"value", 1}},
         400,
         "The field \"path\" must be a text."},
        {"missing value", cloud_op::set, {{"path", p}}, 400, "The field \"value\" is missing."},
        {"array value", cloud_op::set, {{"path", p}, {"value", {1, 2}}}, 400, "arrays are not supported"},
        {"bad key inside value",
         cloud_op::set,
         {{"path", p}, {"value", {{"a.b", 1}}}},
         400,
         "Invalid path segment"},
        {"integer beyond 64 bits",
         cloud_op::set,
         {{"path", p}, {"value", 18446744073709551615ULL}},
         400,
         "64 bits"},
        {"too deeply nested",
         cloud_op::set,
         {{"path", p}, {"value", json::parse(deep)}},
         400,
         "nested deeper"},
        {"dot-dot segment",
         cloud_op::set,
         {{"path", p + "/.."}, {"value", 1}},
         400,
         "Invalid path segment \"..\""},
        {"climbing out",
         cloud_op::remove,
         {{"path", "users/" + uid_ + "/../x"}},
         400,
         "Invalid path segment"},
        {"encoded slash and dots",
         cloud_op::set,
         {{"path", "users/" + uid_ + "%2F..%2Fother"}, {"value", 1}},
         400,
         "Invalid path segment"},
        {"empty segment",
         cloud_op::set,
         {{"path", "users//" + uid_}, {"value", 1}},
         400,
         "a segment is empty"},
        {"leading slash", cloud_op::get, {{"path", "/" + p}}, 400, "a segment is empty"},
        {"trailing slash", cloud_op::remove, {{"path", p + "/"}}, 400, "a segment is empty"},
        {"control character",
         cloud_op::set,
         {{"path", p + "/a\x01"}, {"value", 1}},
         400,
         "control characters"},
        {"query by key",
         cloud_op::query,
         {{"path", p}, {"orderBy", "key"}},
         400,
         "\"orderBy\" must be \"value\" or \"child\""},
        {"negative limit",
         cloud_op::query,
         {{"path", p}, {"orderBy", "value"}, {"limitToFirst", -1}},
         400,
         "0 or more"},
        {"limit as text",
         cloud_op::query,
         {{"path", p}, {"orderBy", "value"}, {"limitToLast", "3"}},
         400,
         "0 or more"},
        {"both limits",
         cloud_op::query,
         {{"path", p}, {"orderBy", "value"}, {"limitToFirst", 1}, {"limitToLast", 1}},
         400,
         "not both"},
        {"query by child without a child",
         cloud_op::query,
         {{"path", p}, {"orderBy", "child"}},
         400,
         "\"child\" must be a text"},
        {"query by a child that climbs out",
         cloud_op::query,
         {{"path", p}, {"orderBy", "child"}, {"child", "../x"}},
         400,
         "Invalid path segment"},
        {"increment without delta", cloud_op::increment, {{"path", p}}, 400, "\"delta\" is missing"},
        {"increment by text",
         cloud_op::increment,
         {{"path", p}, {"delta", "1"}},
         400,
         "\"delta\" must be a number"},
        {"timestamp placeholder as delta",
         cloud_op::increment,
         {{"path", p}, {"delta", {{".sv", "timestamp"}}}},
         400,
         "Invalid path segment"},
        {"updates not a map", cloud_op::update, {{"updates", json::array()}}, 400, "map of paths"},
        {"update escaping", cloud_op::update, {{"path", p}, {"updates", {{"../x", 1}}}}, 400, "Invalid path"},
        {"compare without expected",
         cloud_op::compareAndSet,
         {{"path", p}, {"value", 1}},
         400,
         "\"expected\" is missing"},
        {"body not an object", cloud_op::get, json::array({1}), 400, "must be a JSON object"},
        {"unknown operation", "db/drop", {{"path", p}}, 404, "Unknown operation."},
        {"email of wrong type",
         cloud_op::signIn,
         {{"email", 5}, {"password", "x"}},
         400,
         "\"email\" must be a text"},
    };
    // Uses EXPECT throughout, so one failing case does not hide the ones after it; the label tells
    // them apart.
    for (const auto& c : cases) {
        CloudReply r = send(c.op, c.body);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_THAT(r.errorMessage(), HasSubstr(c.message)) << c.what;
    }
    // Compared once after the whole table: a request that was refused but still wrote something
    // under this user fails here.
    EXPECT_EQ(stored(), before);
}

TEST_P(BadInput, BadTokensAreRefused) {
    json before = stored();
    // Four shapes of wrong token: too short, full length with letters outside hex, full length in
    // hex but unknown, and the real token with its last character changed. The swap picks "1" when
    // the token ends in "0" and "0" otherwise, so the result differs from the real one in exactly
    // one place.
    for (const std::string& token : {std::string("abc"), std::string(64, 'z'), std::string(64, 'a'),
                                     token_.substr(0, 63) + (token_.back() == '0' ? "1" : "0")}) {
        CloudReply r = send(cloud_op::set, {{"path", mine() + "/coins"}, {"value", 1}}, token);
        EXPECT_EQ(r.status, 401) << token;
        EXPECT_EQ(r.errorMessage(), "The session is invalid. Please sign in again.");
        // An operation that only reads must refuse the token as well.
        EXPECT_EQ(send(cloud_op::currentUser, json::object(), token).status, 401);
    }
    EXPECT_EQ(stored(), before);
}

// Makes the two runs of every BadInput test, one per backend kind.
INSTANTIATE_TEST_SUITE_P(Backends, BadInput, ::testing::Values(BackendKind::Embedded, BackendKind::Served),
                         [](const auto& info) {
                             // Becomes the test name's suffix, so the names must be unique and
                             // made of letters, digits or underscores.
                             return info.param == BackendKind::Embedded ? "Embedded" : "Served";
                         });

// What only the HTTP server sees: bytes that are not JSON, oversized bodies, odd headers.
TEST(BadHttpInput, ServerAnswersJunkWithJsonErrorsAndKeepsServing) {
    TempDir dir;
    // Served, because these requests go to the HTTP port directly and the embedded backend has
    // none to offer here.
    BackendHost host(BackendKind::Served, dir.file("backend"));
    httplib::Client http(host.url());
    struct Case {
        const char* what;
        std::string path, body;
        httplib::Headers headers;
        int status;
        const char* code;
    };
    // 600000 bytes, well below the 2 MiB of the oversized case, so the expected answer is about
    // the content and not the size. A parser that recursed once per bracket could run out of stack
    // on it.
    std::string deepArrays = std::string(300000, '[') + std::string(300000, ']');
    std::string deepObjects;
    // 20000 levels of objects around a single 1, about 120 KB. It is sent as a value inside a
    // well-formed request, so it gets past the checks on the body itself and is refused as
    // invalid-value.
    for (int i = 0; i < 20000; ++i)
        deepObjects += "{\"k\":";
    deepObjects += "1" + std::string(20000, '}');
    std::string noise;
    // A fixed formula instead of a random generator, so a failure can be repeated. The multiplier
    // is odd, so any 256 consecutive steps produce each byte value once, zero bytes included; the
    // string carries its length and sends them along.
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    // The status and code depend on how far a request gets: unreadable text is bad-json, readable
    // JSON of the wrong shape is bad-request, and a body over the limit is too-large. Routes are
    // case-sensitive, so /v1/DB/GET is not found.
    std::vector<Case> cases = {
        {"not JSON", "/v1/db/get", "{bad", {}, 400, "bad-json"},
        {"deeply nested arrays", "/v1/db/set", deepArrays, {}, 400, "bad-request"},
        {"deeply nested value",
         "/v1/db/set",
         "{\"path\":\"users/x\",\"value\":" + deepObjects + "}",
         {},
         400,
         "invalid-value"},
        {"random bytes", "/v1/auth/signin", noise, {}, 400, "bad-json"},
        {"cut-off JSON", "/v1/db/get", "{\"path\": \"users", {}, 400, "bad-json"},
        {"not UTF-8", "/v1/db/get", "{\"path\": \"\xff\xfe\"}", {}, 400, "bad-json"},
        {"oversized", "/v1/db/set", std::string(2 << 20, ' '), {}, 413, "too-large"},
        {"empty body", "/v1/db/get", "", {}, 400, "bad-request"},
        {"basic auth",
         "/v1/db/get",
         "{\"path\":\"x\"}",
         {{"Authorization", "Basic eDp5"}},
         401,
         "session-invalid"},
        {"unknown route", "/v1/nothing/here", "{}", {}, 404, "not-found"},
        {"upper-case route", "/v1/DB/GET", "{}", {}, 404, "not-found"},
    };
    for (const auto& c : cases) {
        auto res = http.Post(c.path.c_str(), c.headers, c.body, "application/json");
        // An empty result means that no HTTP answer came back, as when the connection drops; the
        // lines below need a response to look at.
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        // With exceptions off, a body that isn't JSON gives a discarded value, which the object
        // check then reports along with the raw text.
        auto j = json::parse(res->body, nullptr, false);
        ASSERT_TRUE(j.is_object()) << c.what << ": " << res->body;
        EXPECT_EQ(j["error"]["code"], c.code) << c.what;
        EXPECT_FALSE(j["error"]["message"].get<std::string>().empty());
    }
    // Asked through the same client after the whole table, so it shows that the server is still
    // answering after the junk.
    auto health = http.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(json::parse(health->body)["status"], "available");
}

} // namespace
} // namespace vl::test
