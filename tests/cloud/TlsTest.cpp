// With a certificate configured the backend serves HTTPS, and the remote transport checks the
// certificate against the given authority.
#include "CloudTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace vl::test {
namespace {

TEST(Tls, ServesHttpsWithTheConfiguredCertificate) {
    TempDir dir;
    std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                      key + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "the openssl tool is not installed";
    BackendProcess server(dir.file("data"), {"--tls-cert", cert, "--tls-key", key});
    server.start();
    std::string url = "https://127.0.0.1:" + std::to_string(server.port());

    RemoteSettings trusted;
    trusted.url = url;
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
    plain.readTimeoutMs = 2000;
    EXPECT_FALSE(RemoteTransport(plain).exchange({cloud_op::health, {}, nlohmann::json::object()}).ok());
}

} // namespace
} // namespace vl::test
