#include "server/backend/HttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

namespace vl {

struct HttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
};

namespace {
void sendJson(httplib::Response& res, const CloudReply& reply) {
    res.status = reply.status;
    // Replace, never throw, on text that is not UTF-8: the reply must always go out.
    res.set_content(reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
}

// "Bearer <token>" → token; an Authorization header of any other form is refused.
bool bearerToken(const httplib::Request& req, std::string& token) {
    if (!req.has_header("Authorization")) return true;
    const std::string& h = req.get_header_value("Authorization");
    if (!h.starts_with("Bearer ")) return false;
    token = h.substr(7);
    return !token.empty();
}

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

std::string page(const std::string& body) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Vorlane password "
           "reset</title></head><body>" +
           body + "</body></html>";
}
} // namespace

HttpServer::HttpServer(BackendService& service, HttpSettings settings, Log& log)
    : service_(service), settings_(std::move(settings)), log_(log), impl_(std::make_unique<Impl>()) {
    if (tls()) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        impl_->server =
            std::make_unique<httplib::SSLServer>(settings_.tlsCert.c_str(), settings_.tlsKey.c_str());
#endif
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    if (impl_->server) route();
}

HttpServer::~HttpServer() = default;

void HttpServer::route() {
    auto& s = *impl_->server;
    int threads = settings_.threads;
    // The library owns the queue it is given and deletes it when the server stops.
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    s.set_payload_max_length(settings_.maxBodyBytes);
    // Remember the listening socket: bind() widens its accept queue, which the library leaves at
    // 5, so that a burst of players connecting at once is not made to retry after a second.
    s.set_socket_options([this](int sock) {
        httplib::default_socket_options(sock);
        listenSocket_ = sock;
    });
    s.set_keep_alive_max_count(100000);
    s.set_tcp_nodelay(true);
    s.set_read_timeout(10, 0);
    s.set_write_timeout(10, 0);

    s.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        sendJson(res, service_.handle(CloudRequest{cloud_op::health, {}, nlohmann::json::object()}));
    });
    s.Post(R"(/v1/([a-z/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        CloudRequest request;
        request.op = req.matches[1];
        if (!bearerToken(req, request.token)) {
            sendJson(res, cloudError(401, "session-invalid",
                                     "The Authorization header must be \"Bearer <token>\"."));
            return;
        }
        if (!req.body.empty()) {
            request.body = nlohmann::json::parse(req.body, nullptr, false);
            if (request.body.is_discarded()) {
                sendJson(res, cloudError(400, "bad-json", "The request body is not valid JSON."));
                return;
            }
        }
        sendJson(res, service_.handle(request));
    });
    s.Get("/reset", [](const httplib::Request& req, httplib::Response& res) {
        std::string token = htmlEscape(req.get_param_value("token"));
        res.set_content(page("<h1>Choose a new password</h1><form method=\"post\" action=\"/reset\">"
                             "<input type=\"hidden\" name=\"token\" value=\"" +
                             token +
                             "\"><input type=\"password\" name=\"password\" minlength=\"6\" required>"
                             "<button type=\"submit\">Save</button></form>"),
                        "text/html; charset=utf-8");
    });
    s.Post("/reset", [this](const httplib::Request& req, httplib::Response& res) {
        CloudRequest request{
            cloud_op::completeReset,
            {},
            {{"token", req.get_param_value("token")}, {"password", req.get_param_value("password")}}};
        CloudReply reply = service_.handle(request);
        res.status = reply.status;
        res.set_content(page(reply.ok()
                                 ? "<p>Your password has been changed. You can sign in in the game now.</p>"
                                 : "<p>" + htmlEscape(reply.errorMessage()) + "</p>"),
                        "text/html; charset=utf-8");
    });
    // Anything the routes above did not answer (unknown path, too large, bad request line).
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413)
            sendJson(res, cloudError(413, "too-large", "The request is too large."));
        else if (res.status == 404)
            sendJson(res, cloudError(404, "not-found", "Unknown operation."));
        else
            sendJson(res, cloudError(res.status, "bad-request", "The request could not be understood."));
    });
    s.set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            log_.error("backend: request " + req.path + " failed: " + what);
            sendJson(res, cloudError(500, "internal", "The service failed unexpectedly."));
        });
}

bool HttpServer::bind() {
    if (!impl_->server || !impl_->server->is_valid()) {
        log_.error("backend: cannot start the server (check the TLS certificate and key)");
        return false;
    }
    if (settings_.port == 0) {
        port_ = impl_->server->bind_to_any_port(settings_.address.c_str());
    } else {
        port_ = impl_->server->bind_to_port(settings_.address.c_str(), settings_.port) ? settings_.port : -1;
    }
    if (port_ <= 0) {
        log_.error("backend: cannot listen on " + settings_.address + ":" + std::to_string(settings_.port));
        return false;
    }
    if (listenSocket_ >= 0 && ::listen(listenSocket_, 1024) != 0)
        log_.warning("backend: cannot widen the accept queue; bursts of connections may wait");
    return true;
}

bool HttpServer::serve() {
    return impl_->server->listen_after_bind();
}

void HttpServer::stop() {
    if (impl_->server) impl_->server->stop();
}

} // namespace vl
