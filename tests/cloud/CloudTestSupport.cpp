/*
 * Sets up both ends of a cloud test: a backend, opened in-process or run as a child process over a
 * data folder, and a client with a simulated main thread. A transport taken from the host goes
 * into a client's executor, and the client's tasks continue only when the test pumps the queue.
 * Restarting reopens the same data folder, so stored state outlives the backend instance.
 */
#include "CloudTestSupport.h"

#include "server/backend/Credentials.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace vl::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vl-cloud-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so it needs a writable string, and the
    // real folder name is read back from that string afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed cleanup from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// outboxDir_ is built from the member dataDir_, since the parameter has been moved from; this
// relies on dataDir_ being declared first. A served backend does not receive the clock.
BackendHost::BackendHost(BackendKind kind, std::string dataDir, std::function<std::int64_t()> clock,
                         std::function<void(ServiceOptions&)> configure, std::string rulesFile)
    : kind_(kind), dataDir_(std::move(dataDir)), outboxDir_(dataDir_ + "/outbox"),
      rulesFile_(std::move(rulesFile)), clock_(std::move(clock)), configure_(std::move(configure)) {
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
    // Runs last, so it can override any option set above, and runs again on each restart.
    if (configure_) configure_(o);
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
        // The raw pointer is taken before ownership moves into the client; it stays usable only
        // while client_ lives.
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
        // Checked after a pump, so the queue is drained at least once and a finished operation
        // returns without sleeping.
        if (done()) return;
        if (std::chrono::steady_clock::now() > guard)
            throw std::runtime_error("the cloud operation never completed");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::string resetTokenIn(const std::string& body) {
    auto at = body.find("token=");
    // 6 is the length of "token=". A match at position 10 therefore needs a body of at least 10 +
    // 6 + 64 = 80 characters.
    if (at == std::string::npos || at + 6 + 64 > body.size()) return "";
    std::string token = body.substr(at + 6, 64);
    for (char c : token)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
    return token;
}

std::string uniqueEmail(const std::string& name) {
    // The mixed-case domain lets tests see whether the backend normalizes addresses.
    return name + "." + randomUid().substr(0, 10) + "@Example.COM";
}

} // namespace vl::test
