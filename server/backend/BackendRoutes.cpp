/*
 * Maps an HTTP request to at most one call on BackendService and wraps the outcome as JSON, or as
 * HTML for the password reset page. The routes are tried in order: the health check, POST
 * operations under /v1/, the two methods of /reset, then a JSON 404. The remaining functions work
 * without the service: they find the caller's address, tell which requests hash a password, and
 * word error replies and status lines. Nothing is kept between calls.
 */
#include "server/backend/BackendRoutes.h"

#include <algorithm>

namespace vl {

namespace {
HttpReply jsonReply(const CloudReply& reply) {
    // Replace, never throw, on text that is not UTF-8: the reply must always go out.
    return {reply.status, "application/json",
            reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// "Bearer <token>" → token; an Authorization header of any other form is refused.
bool bearerToken(const HttpRequest& req, std::string& token) {
    auto h = req.header("Authorization");
    // No header is fine and leaves the token empty; whether an operation needs one is for the
    // service to decide. A header that is present must have the right prefix and something after
    // it.
    if (!h) return true;
    if (!h->starts_with("Bearer ")) return false;
    token = h->substr(7);
    return !token.empty();
}

// Both kinds of quote are replaced too, because the reset form puts the result inside a quoted
// attribute. Each input character is handled once, so the ampersands this adds are not escaped
// again.
std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Inserts `body` as it stands, so callers must pass foreign text through htmlEscape() first.
HttpReply page(int status, const std::string& body) {
    return {status, "text/html; charset=utf-8",
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Vorlane password "
            "reset</title></head><body>" +
                body + "</body></html>"};
}

// "/v1/<op>" with the operation in lower-case letters and slashes, or "".
std::string apiOp(const std::string& path) {
    // "/v1/auth/x" gives "auth/x". "/v1/" alone, a capital, a digit or a percent sign gives "",
    // which callers take as no operation.
    if (!path.starts_with("/v1/") || path.size() == 4) return "";
    std::string op = path.substr(4);
    bool plain = std::all_of(op.begin(), op.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '/'; });
    return plain ? op : "";
}

HttpReply api(BackendService& service, const HttpRequest& req, const std::string& op,
              const std::string& source) {
    CloudRequest request;
    request.op = op;
    request.source = source;
    if (!bearerToken(req, request.token))
        return jsonReply(
            cloudError(401, "session-invalid", "The Authorization header must be \"Bearer <token>\"."));
    if (!req.body.empty()) {
        // With exceptions switched off, bad JSON comes back as a discarded value. Valid JSON of
        // any kind passes here; an array, for instance, is refused later by
        // BackendService::handle().
        request.body = nlohmann::json::parse(req.body, nullptr, false);
        if (request.body.is_discarded())
            return jsonReply(cloudError(400, "bad-json", "The request body is not valid JSON."));
    }
    return jsonReply(service.handle(request));
}
} // namespace

HttpReply routeRequest(BackendService& service, const HttpRequest& req, const std::string& source) {
    if (req.method == "GET" && req.path == "/v1/health")
        return jsonReply(
            service.handle(CloudRequest{cloud_op::health, {}, nlohmann::json::object(), source}));
    if (req.method == "POST") {
        // A path that is no operation falls through instead of failing here, otherwise POST /reset
        // would never reach its own route.
        if (std::string op = apiOp(req.path); !op.empty()) return api(service, req, op, source);
    }
    if (req.path == "/reset" && req.method == "GET") {
        // The token is only carried into the form, not checked, so a stale link still shows the
        // page and fails on submit. The form's minlength of 6 equals the minimum in
        // passwordError(); keep the two in step.
        std::string token = htmlEscape(formValue(req.query, "token"));
        return page(200, "<h1>Choose a new password</h1><form method=\"post\" action=\"/reset\">"
                         "<input type=\"hidden\" name=\"token\" value=\"" +
                             token +
                             "\"><input type=\"password\" name=\"password\" minlength=\"6\" required>"
                             "<button type=\"submit\">Save</button></form>");
    }
    if (req.path == "/reset" && req.method == "POST") {
        CloudRequest request{
            cloud_op::completeReset,
            {},
            {{"token", formValue(req.body, "token")}, {"password", formValue(req.body, "password")}},
            source};
        CloudReply reply = service.handle(request);
        // The page takes over the service's status, so a refused reset is not sent as a 200.
        return page(reply.status,
                    reply.ok() ? "<p>Your password has been changed. You can sign in in the game now.</p>"
                               : "<p>" + htmlEscape(reply.errorMessage()) + "</p>");
    }
    return jsonReply(cloudError(404, "not-found", "Unknown operation."));
}

std::string callerAddress(const HttpRequest& req, const std::string& peer, const std::string& trustedProxy) {
    // Anyone can send X-Forwarded-For, so it counts only when the connection itself comes from the
    // configured proxy.
    if (trustedProxy.empty() || peer != trustedProxy) return peer;
    auto forwarded = req.header("X-Forwarded-For");
    if (!forwarded) return peer;
    // Only the entry the proxy appended is known to be true; those before it are the client's say.
    std::string_view list = *forwarded;
    auto comma = list.rfind(',');
    // From "a, b" this takes " b", and the trimming below makes it "b". A list with no comma is
    // used whole.
    std::string_view last = comma == std::string_view::npos ? list : list.substr(comma + 1);
    while (!last.empty() && last.front() == ' ')
        last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ')
        last.remove_suffix(1);
    // A list ending in a comma leaves nothing, and an overlong entry is not taken as an address;
    // both fall back to the peer, so the result is never longer than 64 characters unless the peer
    // is.
    return last.empty() || last.size() > 64 ? peer : std::string(last);
}

// GET /reset only shows the form, hence the method test first. A new operation that hashes a
// password must be added here, or it is taken for one of the quick requests.
bool hashesPassword(const HttpRequest& req) {
    if (req.method != "POST") return false;
    if (req.path == "/reset") return true;
    std::string op = apiOp(req.path);
    return op == cloud_op::signIn || op == cloud_op::registerEmail || op == cloud_op::link ||
           op == cloud_op::completeReset;
}

HttpReply errorReply(int status) {
    struct Refusal {
        int status;
        const char* code;
        const char* message;
    };
    static constexpr Refusal refusals[] = {
        {408, "timeout", "The request took too long to arrive."},
        {413, "too-large", "The request is too large."},
        {431, "too-large", "The request's headers are too large."},
        {500, "internal", "The service failed unexpectedly."},
        {501, "bad-request", "The request's transfer encoding is not supported."},
        {503, "unavailable", "The service is busy. Please try again."},
        {505, "bad-request", "Only HTTP/1.0 and HTTP/1.1 are served."},
    };
    for (const auto& r : refusals)
        if (r.status == status) return jsonReply(cloudError(status, r.code, r.message));
    // Reached by 400 and any other status without a row, which keeps its number but gets this
    // general text.
    return jsonReply(cloudError(status, "bad-request", "The request could not be understood."));
}

const char* reasonPhrase(int status) {
    static constexpr std::pair<int, const char*> phrases[] = {
        {100, "Continue"},
        {200, "OK"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {413, "Payload Too Large"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {503, "Service Unavailable"},
        {505, "HTTP Version Not Supported"},
    };
    for (const auto& [code, text] : phrases)
        if (code == status) return text;
    // Covers unlisted codes by range: 204 gives "OK", 418 "Client Error" and 502 "Server Error".
    return status < 300 ? "OK" : status < 500 ? "Client Error" : "Server Error";
}

} // namespace vl
