// The HTTP server of vorlane-backend at the byte level: the request parser, and connections that
// stay idle, send slowly or pipeline, none of which may hold up anyone else.
#include "CloudTestSupport.h"

#include "server/backend/BackendRoutes.h"
#include "server/backend/HttpRequest.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks the backend's HTTP handling from the parser up to live sockets. The parser tests feed
// fixed byte strings to functions and compare status, fields and the number of bytes consumed. The
// serving tests start a backend process and talk to it over raw loopback connections, which can
// stop halfway through a request in a way a proper client would not. There a request is written in
// pieces and the reply is read up to a marker or until the server closes.
TEST(HttpParser, ReadsRequestsAndRefusesWhatCouldBeMisread) {
    // The first limit is for the head, the second for the body: 300 letters in the target exceed
    // 256 and give 431, a length of 65 exceeds 64 and gives 413.
    HttpLimits limits{256, 64};
    struct Case {
        const char* what;
        std::string bytes;
        HttpParse::Status status;
        int error; // for Bad
    };
    // Sizes are judged as soon as they are announced: chunk size 41 is hexadecimal for 65 and is
    // refused before any data follows. The huge length does not fit in 64 bits and must give 413,
    // not wrap to a small number. Two lengths, or a length together with chunking, are refused
    // because two readers could disagree on where the body ends.
    std::vector<Case> cases = {
        {"content length", "POST /v1/db/get HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", HttpParse::Complete, 0},
        {"no body", "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n", HttpParse::Complete, 0},
        {"chunked",
         "POST /v1/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n{\r\n1;ext\r\n}\r\n0\r\n\r\n",
         HttpParse::Complete, 0},
        {"head still coming", "POST /v1/db/get HTTP/1.1\r\nContent-Le", HttpParse::Incomplete, 0},
        {"body still coming", "POST /v1/x HTTP/1.1\r\nContent-Length: 10\r\n\r\n{}", HttpParse::Incomplete,
         0},
        {"chunks still coming", "POST /v1/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
         HttpParse::Incomplete, 0},
        {"body over the limit", "POST /v1/x HTTP/1.1\r\nContent-Length: 65\r\n\r\n", HttpParse::Bad, 413},
        {"chunks over the limit", "POST /v1/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n41\r\n",
         HttpParse::Bad, 413},
        {"huge length", "POST /v1/x HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         HttpParse::Bad, 413},
        {"head over the limit", "GET /" + std::string(300, 'a'), HttpParse::Bad, 431},
        {"both framings", "POST /v1/x HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n",
         HttpParse::Bad, 400},
        {"two lengths", "POST /v1/x HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
         HttpParse::Bad, 400},
        {"signed length", "POST /v1/x HTTP/1.1\r\nContent-Length: +1\r\n\r\n", HttpParse::Bad, 400},
        {"space before colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", HttpParse::Bad, 400},
        {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", HttpParse::Bad, 400},
        {"other encoding", "POST /v1/x HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", HttpParse::Bad, 501},
        {"bad chunk size", "POST /v1/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", HttpParse::Bad,
         400},
        {"not http", "HELLO\r\n\r\n", HttpParse::Bad, 400},
        {"future version", "GET / HTTP/2.0\r\n\r\n", HttpParse::Bad, 505},
        {"relative target", "GET v1 HTTP/1.1\r\n\r\n", HttpParse::Bad, 400},
    };
    for (const auto& c : cases) {
        // A new request for each case, so no field carries over from the one before.
        HttpRequest req;
        HttpParse p = parseHttpRequest(c.bytes, limits, req);
        EXPECT_EQ(p.status, c.status) << c.what;
        if (c.status == HttpParse::Bad) {
            EXPECT_EQ(p.errorStatus, c.error) << c.what;
        }
    }

    HttpRequest req;
    // Two requests in one buffer. The length of 3 covers just "x=1", so the second starts right
    // after it. Each goes against its version's default: HTTP/1.0 asks to stay open, HTTP/1.1 asks
    // to close.
    std::string two =
        "POST /reset?token=a%2Bb+c HTTP/1.0\r\nConnection: keep-alive\r\nContent-Length: 3\r\n\r\n"
        "x=1GET /v1/health HTTP/1.1\r\nConnection: close\r\n\r\n";
    HttpParse p = parseHttpRequest(two, limits, req);
    ASSERT_EQ(p.status, HttpParse::Complete);
    EXPECT_EQ(req.path, "/reset");
    // The plus sign has to become a space before %2B is decoded, or in the same pass; afterwards
    // the decoded plus would be lost too and give "a b c".
    EXPECT_EQ(formValue(req.query, "token"), "a+b c");
    EXPECT_EQ(req.body, "x=1");
    EXPECT_TRUE(req.keepAlive);
    // Parsing resumes at p.consumed, and req is reused, so the second parse must replace the path
    // and the keep-alive flag.
    ASSERT_EQ(parseHttpRequest(std::string_view(two).substr(p.consumed), limits, req).status,
              HttpParse::Complete);
    EXPECT_EQ(req.path, "/v1/health");
    EXPECT_FALSE(req.keepAlive);
}

TEST(HttpParser, OnlyPasswordRequestsGoToTheHashingWorkers) {
    auto request = [](std::string method, std::string path) {
        HttpRequest r;
        r.method = std::move(method);
        r.path = std::move(path);
        return r;
    };
    for (const char* p :
         {"/v1/auth/signin", "/v1/auth/register", "/v1/auth/link", "/v1/auth/reset/complete", "/reset"})
        EXPECT_TRUE(hashesPassword(request("POST", p))) << p;
    for (const char* p : {"/v1/db/get", "/v1/auth/guest", "/v1/auth/verify", "/v1/auth/reset", "/v1/health"})
        EXPECT_FALSE(hashesPassword(request("POST", p))) << p;
    // The method counts as well as the path: the same path with POST is in the first list.
    EXPECT_FALSE(hashesPassword(request("GET", "/reset")));
}

TEST(HttpParser, OnlyATrustedProxyNamesTheCaller) {
    HttpRequest r;
    // The last entry is the one that counts, with its trailing space trimmed; the entry before it
    // is whatever the proxy was sent.
    r.headers = {{"X-Forwarded-For", "10.9.9.9, 198.51.100.4 "}};
    EXPECT_EQ(callerAddress(r, "192.0.2.1", "192.0.2.1"), "198.51.100.4");  // what the proxy appended
    EXPECT_EQ(callerAddress(r, "203.0.113.7", "192.0.2.1"), "203.0.113.7"); // anyone else: the peer
    EXPECT_EQ(callerAddress(r, "192.0.2.1", ""), "192.0.2.1");
    // With no header to read, even the proxy's own request falls back to the peer address.
    EXPECT_EQ(callerAddress(HttpRequest{}, "192.0.2.1", "192.0.2.1"), "192.0.2.1");
}

// A raw TCP connection to the backend.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("connect failed");
    }
    ~RawConnection() { ::close(fd_); }
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test process. A partial send counts as a failure.
    void send(const std::string& bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // What arrives until the server closes or `until` is seen, waiting at most 20 s.
    std::string receive(const std::string& until = {}) {
        std::string got;
        char buf[4096];
        // The search covers everything received so far, because the marker may be split between
        // two reads. Bytes after the marker that came with the same read are returned too.
        while (until.empty() || got.find(until) == std::string::npos) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 s apply to each wait for data and start again after every read.
            if (poll(&p, 1, 20'000) <= 0) break;
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int fd_;
};

TEST(HttpServing, IdleAndSlowConnectionsHoldUpNobody) {
    TempDir dir;
    // Fewer workers than waiting connections: any connection holding a worker would starve the rest.
    BackendProcess server(dir.file("data"), {"--threads", "2", "--hash-threads", "1"});
    server.start();
    // Held by pointer because the destructor closes the socket: a copy made while the vector grows
    // would close a connection that must stay open.
    std::vector<std::unique_ptr<RawConnection>> idle, slow;
    for (int i = 0; i < 300; ++i)
        idle.push_back(std::make_unique<RawConnection>(server.port()));
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        // Odd entries stop inside the head, even ones after a whole head and the first bytes of
        // the body, so both waiting states are covered.
        slow.back()->send(i % 2 ? "POST /v1/db/get HTTP/1.1\r\nHost: x\r\n"
                                : "POST /v1/db/get HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"pa");
    }
    RemoteSettings rs;
    rs.url = server.url();
    // If the waiting connections did starve the workers, the calls below would time out and fail
    // rather than hang.
    rs.readTimeoutMs = 10'000;
    RemoteTransport fresh(rs);
    EXPECT_TRUE(fresh.exchange({cloud_op::health, {}, nlohmann::json::object()}).ok());
    CloudReply g = fresh.exchange({cloud_op::guest, {}, nlohmann::json::object()});
    ASSERT_TRUE(g.ok()) << g.errorMessage();
    std::string path = "users/" + g.body["user"]["uid"].get<std::string>();
    EXPECT_TRUE(fresh.exchange({cloud_op::get, g.body["token"], {{"path", path}}}).ok());
    // A slow client that finishes its request is answered like anyone else.
    slow[0]->send("th\":\"x\"}" + std::string(91, ' '));
    EXPECT_THAT(slow[0]->receive("}}"), StartsWith("HTTP/1.1 403"));
}

TEST(HttpServing, DeadlinesEndRequestsThatNeverFinish) {
    TempDir dir;
    BackendProcess server(dir.file("data"),
                          {"--header-timeout", "1", "--body-timeout", "1", "--idle-timeout", "1"});
    server.start();
    // All three are opened before any is read, so their one-second deadlines run side by side.
    // Each stalls in another phase: within the head, after 1 of 50 body bytes, and before the
    // first byte.
    RawConnection head(server.port()), body(server.port()), idle(server.port());
    head.send("GET /v1/health HTTP/1.1\r\nHo");
    body.send("POST /v1/db/get HTTP/1.1\r\nContent-Length: 50\r\n\r\n{");
    std::string late = head.receive();
    EXPECT_THAT(late, StartsWith("HTTP/1.1 408"));
    EXPECT_THAT(late, HasSubstr("\"timeout\""));
    EXPECT_THAT(body.receive(), StartsWith("HTTP/1.1 408"));
    EXPECT_EQ(idle.receive(), ""); // closed without a word
}

TEST(HttpServing, PipelinedChunkedAndContinuedRequestsAreAnsweredInOrder) {
    TempDir dir;
    BackendProcess server(dir.file("data"));
    server.start();
    RawConnection c(server.port());
    // The chunks hold 3 and 13 (hex d) bytes and join to {"path":"x/y"} plus two spaces, so a key
    // is split across the chunk boundary.
    c.send("GET /v1/health HTTP/1.1\r\n\r\nPOST /v1/db/get HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
           "3\r\n{\"p\r\nd\r\nath\":\"x/y\"}  \r\n0\r\n\r\nGET /nowhere HTTP/1.1\r\n\r\n");
    // This text belongs to the reply to the last request, so by then the earlier replies must have
    // arrived as well.
    std::string replies = c.receive("Unknown operation.");
    auto health = replies.find("available"), denied = replies.find("permission-denied"),
         missing = replies.find("HTTP/1.1 404");
    // These must stop the test: npos is the largest position, so a missing reply could otherwise
    // pass the order checks below.
    ASSERT_NE(health, std::string::npos) << replies;
    ASSERT_NE(denied, std::string::npos) << replies;
    ASSERT_NE(missing, std::string::npos) << replies;
    EXPECT_LT(health, denied);
    EXPECT_LT(denied, missing);

    // Only the head is sent; the two body bytes are held back until the interim reply has come.
    c.send("POST /v1/db/get HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    EXPECT_THAT(c.receive("\r\n\r\n"), StartsWith("HTTP/1.1 100 Continue"));
    c.send("{}");
    // The body is valid JSON but has no path, hence 400. The connection must survive this, since
    // the next request uses it again.
    EXPECT_THAT(c.receive("}}"), StartsWith("HTTP/1.1 400"));
    c.send("GET /v1/health HTTP/1.1\r\nConnection: close\r\n\r\n");
    // Without a marker this reads until the server closes, which the request has just asked for.
    std::string last = c.receive();
    EXPECT_THAT(last, HasSubstr("Connection: close"));
    EXPECT_THAT(last, HasSubstr("available"));
}

} // namespace
} // namespace vl::test
