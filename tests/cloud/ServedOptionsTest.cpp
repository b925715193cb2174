// vorlane-backend's options as an operator uses them: HTTPS with a configured certificate (the
// remote transport checks it against the given authority) and a rules file of its own.
#include "CloudTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace vl::test {
namespace {

// Makes a throwaway certificate, starts the backend on it and meets the same port three ways: with
// the certificate as authority, with no authority set, and over plain HTTP.
TEST(Tls, ServesHttpsWithTheConfiguredCertificate) {
    TempDir dir;
    std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
    // The client connects to an IP address, which is matched against the subjectAltName entries,
    // so the IP entry is needed beside the CN.
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                      key + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "the openssl tool is not installed";
    BackendProcess server(dir.file("data"), {"--tls-cert", cert, "--tls-key", key});
    server.start();
    std::string url = "https://127.0.0.1:" + std::to_string(server.port());

    RemoteSettings trusted;
    trusted.url = url;
    // A self-signed certificate is its own issuer, so the file the server presents also serves as
    // the authority.
    trusted.caFile = cert;
    RemoteTransport secure(trusted);
    CloudReply health = secure.exchange({cloud_op::health, {}, nlohmann::json::object()});
    ASSERT_TRUE(health.ok()) << health.errorMessage();
    EXPECT_EQ(health.body["status"], "available");
    EXPECT_TRUE(secure.exchange({cloud_op::guest, {}, nlohmann::json::object()}).ok());

    // Without the authority the self-made certificate is not trusted, and nothing is sent.
    RemoteSettings untrusted;
    untrusted.url = url;
    RemoteTransport doubtful(untrusted);
    CloudReply refused = doubtful.exchange({cloud_op::guest, {}, nlohmann::json::object()});
    EXPECT_EQ(refused.status, 503);
    // Plain HTTP to the TLS port gets no answer either.
    RemoteSettings plain;
    plain.url = "http://127.0.0.1:" + std::to_string(server.port());
    // Bounds the wait to two seconds should the TLS port stay silent instead of closing the
    // connection.
    plain.readTimeoutMs = 2000;
    EXPECT_FALSE(RemoteTransport(plain).exchange({cloud_op::health, {}, nlohmann::json::object()}).ok());
}

TEST(RulesFile, GrantsWhatItSaysAndABadOneStopsTheStart) {
    TempDir dir;
    std::string rules = dir.file("rules.json");
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the backend starts. The j delimiter is needed because the rules contain )"
    // themselves.
    std::ofstream(rules) << R"j({"rules": [
      {"path": "users/$uid", "read": "auth.uid == $uid", "write": "auth.uid == $uid"},
      {"path": "GameData/$game/Leaderboards", "read": "auth.uid != null"},
      {"path": "GameData/$game/Leaderboards/$table/$entry",
       "write": "auth.uid != null && isNumber(newData()) && newData() > data()"}
    ]})j";
    BackendProcess server(dir.file("data"), {"--rules", rules});
    server.start();
    RemoteSettings rs;
    rs.url = "http://127.0.0.1:" + std::to_string(server.port());
    RemoteTransport t(rs);
    std::string token = t.exchange({cloud_op::guest, {}, nlohmann::json::object()}).body["token"];
    std::string entry = "GameData/Vorlane/Leaderboards/PlayerCupRank/Rider@123";
    // Writes as the guest signed in above: the entry's rule asks for a uid, not for an account
    // with an e-mail.
    auto set = [&](nlohmann::json v) {
        return t.exchange({cloud_op::set, token, {{"path", entry}, {"value", v}}});
    };
    EXPECT_TRUE(set(60).ok());
    EXPECT_EQ(set(50).errorCode(), "permission-denied"); // never lower
    EXPECT_EQ(set("lots").errorCode(), "permission-denied");
    // The read is granted one level up, at Leaderboards, and reaches down to this table. The
    // children come back as an array of [key, value] pairs, which keeps their order.
    CloudReply top = t.exchange({cloud_op::query,
                                 token,
                                 {{"path", "GameData/Vorlane/Leaderboards/PlayerCupRank"},
                                  {"orderBy", "value"},
                                  {"limitToLast", 10}}});
    ASSERT_TRUE(top.ok()) << top.errorMessage();
    EXPECT_EQ(top.body["children"], nlohmann::json::parse(R"([["Rider@123", 60]])"));
    EXPECT_EQ(t.exchange({cloud_op::get, {}, {{"path", entry}}}).errorCode(), "permission-denied");

    std::ofstream(rules, std::ios::trunc)
        << R"({"rules": [{"path": "users/$uid", "read": "auth.uid == $who"}]})";
    // The path binds $uid but the condition uses $who, so the rules do not parse. The first
    // backend is still running on its own folder, hence data2.
    BackendProcess broken(dir.file("data2"), {"--rules", rules});
    EXPECT_THROW(broken.start(), std::runtime_error);
}

} // namespace
} // namespace vl::test
