/*
 * Checks session tokens over HTTP on worker threads. verify() queues a job, a worker posts the
 * token and turns the answer into a verdict through verdictFor, and poll() hands finished verdicts
 * to the caller. One mutex guards both the job queue and the finished list, and it is not held
 * during the network call. The settings, origin and path are set before the workers start and only
 * read afterwards, so they need no lock.
 */
#include "server/rooms/HttpSessionVerifier.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace vl::rooms {

namespace {

constexpr const char* kVerifyPath = "/v1/auth/verify";

// "https://host:port/prefix" -> origin "https://host:port", path "/prefix".
std::pair<std::string, std::string> splitUrl(const std::string& url) {
    auto scheme = url.find("://");
    auto slash = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    if (slash == std::string::npos) return {url, ""};
    std::string path = url.substr(slash);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return {url.substr(0, slash), path};
}

} // namespace

std::optional<std::string> HttpSessionVerifier::urlError(const std::string& url) {
    bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
    if (!http && !https) return "the auth URL must start with http:// or https://";
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    if (https) return "this build has no TLS support for an https auth URL";
#endif
    auto [origin, path] = splitUrl(url);
    if (origin.size() <= (https ? 8u : 7u)) return "the auth URL names no host";
    // The cast keeps bytes from 0x80 up from counting as negative and being refused as control
    // bytes.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20)
            return "the auth URL may not contain blanks or control bytes";
    return std::nullopt;
}

// Status 0 stands for no answer at all. Failures other than 401 set a reason but leave the outcome
// at its default, so an outage is not reported as a refused session.
SessionVerdict HttpSessionVerifier::verdictFor(std::uint64_t ticket, int status, const std::string& body) {
    SessionVerdict v;
    v.ticket = ticket;
    if (status == 401) {
        v.outcome = SessionVerdict::Outcome::Refused;
        v.reason = "the session is not valid";
        return v;
    }
    if (status != 200) {
        v.reason = status == 0 ? "the session service cannot be reached"
                               : "the session service answered with status " + std::to_string(status);
        return v;
    }
    // With exceptions off, bad JSON gives a discarded value, which is not an object. The end()
    // iterators used in that case are not dereferenced, as the checks below stop at is_object
    // first.
    auto json = nlohmann::json::parse(body, nullptr, false);
    auto uid = json.is_object() ? json.find("uid") : json.end();
    auto anonymous = json.is_object() ? json.find("anonymous") : json.end();
    auto name = json.is_object() ? json.find("name") : json.end();
    bool nameOk = json.is_object() && (name == json.end() || name->is_null() || name->is_string());
    if (!json.is_object() || uid == json.end() || !uid->is_string() || uid->get<std::string>().empty() ||
        anonymous == json.end() || !anonymous->is_boolean() || !nameOk) {
        v.reason = "the session service sent an unreadable answer";
        return v;
    }
    v.outcome = SessionVerdict::Outcome::Accepted;
    v.user.uid = uid->get<std::string>();
    v.user.anonymous = anonymous->get<bool>();
    if (name != json.end() && name->is_string()) v.user.name = name->get<std::string>();
    return v;
}

// At least one worker is started even for a setting of 0 or less, or queued jobs would get no
// verdict.
HttpSessionVerifier::HttpSessionVerifier(HttpVerifierSettings settings) : settings_(std::move(settings)) {
    std::tie(origin_, path_) = splitUrl(settings_.url);
    path_ += kVerifyPath;
    for (int i = 0; i < std::max(1, settings_.workers); ++i)
        workers_.emplace_back([this](std::stop_token stop) { work(stop); });
}

// Joining waits for calls in progress and for jobs still queued, since a worker leaves its loop
// only once the queue is empty.
HttpSessionVerifier::~HttpSessionVerifier() {
    for (auto& w : workers_)
        w.request_stop();
    wake_.notify_all();
    workers_.clear(); // joins
}

// False means that nothing was queued and no verdict will come for this ticket. Jobs already taken
// by a worker do not count towards the limit.
bool HttpSessionVerifier::verify(std::uint64_t ticket, const std::string& token) {
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= settings_.maxQueued) return false;
        jobs_.push_back(Job{ticket, token});
    }
    wake_.notify_one();
    return true;
}

// Verdicts come in the order the calls finished, not the order of asking, so the caller must match
// them by ticket.
void HttpSessionVerifier::poll(std::vector<SessionVerdict>& out) {
    std::lock_guard lock(mutex_);
    for (auto& v : done_)
        out.push_back(std::move(v));
    done_.clear();
}

void HttpSessionVerifier::work(std::stop_token stop) {
    httplib::Client client(origin_);
    client.set_keep_alive(true);
    client.set_connection_timeout(std::chrono::milliseconds(settings_.connectTimeoutMs));
    client.set_read_timeout(std::chrono::milliseconds(settings_.readTimeoutMs));
    client.set_write_timeout(std::chrono::milliseconds(settings_.readTimeoutMs));
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
#endif
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [&] { return !jobs_.empty(); })) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // By default dump throws on invalid UTF-8, and an exception leaving the thread would end
        // the process. Here bad bytes are replaced instead.
        std::string body = nlohmann::json{{"token", job.token}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        auto res = client.Post(path_.c_str(), body, "application/json");
        SessionVerdict verdict =
            res ? verdictFor(job.ticket, res->status, res->body) : verdictFor(job.ticket, 0, {});
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(verdict));
    }
}

} // namespace vl::rooms
