/*
 * Spawns the backend with its standard output on a pipe, reads that pipe up to the first newline
 * to learn the port, and later ends the child with a signal and a wait. pid_ is the shared state:
 * positive while a child is owned and -1 otherwise, which makes stop() harmless before start() or
 * when called twice.
 */
#include "tests/support/BackendProcess.h"

#include <algorithm>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vl::test {

BackendProcess::BackendProcess(std::string dataDir, std::vector<std::string> extraArgs)
    : dataDir_(std::move(dataDir)), extra_(std::move(extraArgs)) {}

BackendProcess::~BackendProcess() {
    stop();
}

void BackendProcess::start() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("vorlane-backend: pipe failed");
    std::vector<std::string> args = {VL_BACKEND_EXE, "--port", "0", "--data", dataDir_};
    if (std::find(extra_.begin(), extra_.end(), "--password-cost") == extra_.end())
        args.insert(args.end(), {"--password-cost", "minimal"});
    args.insert(args.end(), extra_.begin(), extra_.end());
    // argv points into the strings of args, so args must be complete before this loop and outlive
    // the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    int spawned = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a child that dies gives end-of-file on the
    // read below instead of a wait for the timeout.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start ") + VL_BACKEND_EXE);
    }
    // The first line names the bound port: "vorlane-backend listening on http://127.0.0.1:PORT".
    std::string line;
    bool complete = false;
    while (!complete) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 30'000) <= 0) break; // silent for half a minute: it is stuck
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n')
            complete = true;
        else
            line += c;
    }
    close(fds[0]);
    auto colon = line.rfind(':');
    if (!complete || !line.starts_with("vorlane-backend listening on") || colon == std::string::npos) {
        // A child that already exited keeps its status until waitpid, so the signal does not hide
        // its exit code.
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status)) : "killed";
        throw std::runtime_error("vorlane-backend did not start (" + how + "): \"" + line + "\"");
    }
    port_ = std::stoi(line.substr(colon + 1));
}

void BackendProcess::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace vl::test
