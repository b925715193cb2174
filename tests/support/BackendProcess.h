#pragma once
// vorlane-backend started as a child process on a free loopback port, for tests and benchmarks.
// A backend that does not start is an error that says so (with its exit status), never a
// silent port 0.
#include <string>
#include <vector>

namespace vl::test {

class BackendProcess {
public:
    // `extraArgs` follow "--port 0 --data <dataDir>"; passwords are hashed at the minimal cost
    // unless they name a "--password-cost" of their own.
    explicit BackendProcess(std::string dataDir, std::vector<std::string> extraArgs = {});
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // Starts it and waits for its "listening" line; throws std::runtime_error when it exits or
    // stays silent instead.
    void start();
    // SIGTERM, then waits for it to exit.
    void stop();
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    int pid() const { return pid_; }

private:
    std::string dataDir_;
    std::vector<std::string> extra_;
    int pid_ = -1;
    int port_ = 0;
};

} // namespace vl::test
