#include "CloudTestSupport.h"

#include "server/backend/Credentials.h"

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vl::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vl-cloud-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

BackendProcess::BackendProcess(std::string dataDir, std::vector<std::string> extraArgs)
    : dataDir_(std::move(dataDir)), extra_(std::move(extraArgs)) {}

BackendProcess::~BackendProcess() {
    stop();
}

void BackendProcess::start() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> args = {VL_BACKEND_EXE, "--port",          "0",      "--data",
                                     dataDir_,       "--password-cost", "minimal"};
    args.insert(args.end(), extra_.begin(), extra_.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start vorlane-backend");
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The first line names the bound port: "vorlane-backend listening on http://127.0.0.1:PORT".
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    auto colon = line.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("vorlane-backend did not start: " + line);
    port_ = std::stoi(line.substr(colon + 1));
}

void BackendProcess::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

BackendHost::BackendHost(BackendKind kind, std::string dataDir, std::function<std::int64_t()> clock,
                         std::string rulesFile)
    : kind_(kind), dataDir_(std::move(dataDir)), outboxDir_(dataDir_ + "/outbox"),
      rulesFile_(std::move(rulesFile)), clock_(std::move(clock)) {
    log_.setSink({});
    if (kind_ == BackendKind::Embedded) {
        openEmbedded();
    } else {
        std::vector<std::string> args{"--outbox", outboxDir_};
        if (!rulesFile_.empty()) args.insert(args.end(), {"--rules", rulesFile_});
        process_ = std::make_unique<BackendProcess>(dataDir_, std::move(args));
        process_->start();
    }
}

void BackendHost::openEmbedded() {
    ServiceOptions o;
    o.dataFile = dataDir_ + "/backend.db";
    o.outboxDir = outboxDir_;
    o.passwordCost = PasswordCost::minimal();
    o.clock = clock_;
    if (!rulesFile_.empty()) {
        std::ifstream in(rulesFile_);
        o.rulesText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto s = BackendService::open(o, log_);
    if (!s) throw std::runtime_error(s.error());
    service_ = std::move(s).value();
}

std::unique_ptr<CloudTransport> BackendHost::transport() {
    if (kind_ == BackendKind::Embedded) return std::make_unique<EmbeddedTransport>(service_);
    RemoteSettings r;
    r.url = process_->url();
    return std::make_unique<RemoteTransport>(r);
}

void BackendHost::restart() {
    if (kind_ == BackendKind::Embedded) {
        service_.reset();
        openEmbedded();
    } else {
        process_->stop();
        process_->start();
    }
}

std::vector<MailRecord> BackendHost::outbox() {
    if (service_) return service_->outbox();
    // The served backend's outbox table, read through a second service on the same file.
    ServiceOptions o;
    o.dataFile = dataDir_ + "/backend.db";
    auto s = BackendService::open(o, log_);
    return s ? (*s)->outbox() : std::vector<MailRecord>{};
}

ClientWorld::ClientWorld(std::unique_ptr<CloudTransport> transport, std::string sessionFile,
                         bool testExecutor)
    : queue_(std::make_shared<MainThreadQueue>()), tasks_(std::make_unique<TaskScope>(log_, queue_)) {
    log_.setSink({});
    log_.capture(true);
    std::unique_ptr<CloudExecutor> exec;
    if (testExecutor) {
        auto t = std::make_unique<TestExecutor>(std::move(transport));
        executor_ = t.get();
        exec = std::move(t);
    } else {
        exec = std::make_unique<SerialExecutor>(std::move(transport));
    }
    client_ = std::make_unique<CloudClient>(std::move(exec), std::move(sessionFile), log_);
}

ClientWorld::~ClientWorld() {
    tasks_.reset();  // waiting tasks go first, so no completion resumes them
    client_.reset(); // joins the executor
}

void ClientWorld::pump() {
    MainThreadQueue::Scope scope(queue_);
    queue_->drain();
}

void ClientWorld::pumpUntil(const std::function<bool()>& done) {
    auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true) {
        pump();
        if (done()) return;
        if (std::chrono::steady_clock::now() > guard)
            throw std::runtime_error("the cloud operation never completed");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::string resetTokenIn(const std::string& body) {
    auto at = body.find("token=");
    if (at == std::string::npos || at + 6 + 64 > body.size()) return "";
    std::string token = body.substr(at + 6, 64);
    for (char c : token)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
    return token;
}

std::string uniqueEmail(const std::string& name) {
    return name + "." + randomUid().substr(0, 10) + "@Example.COM";
}

} // namespace vl::test
