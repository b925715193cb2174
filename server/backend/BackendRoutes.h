#pragma once
// What the backend answers to one HTTP request, apart from the connection it came on: the
// routes of the API and the reset page. Runs on a worker thread.
#include "server/backend/BackendService.h"
#include "server/backend/HttpRequest.h"

#include <string>

namespace vl {

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

// `source` is the caller's network address, for the limits that apply per address.
HttpReply routeRequest(BackendService& service, const HttpRequest& request, const std::string& source);
// The caller's address: the peer, or for a trusted proxy the last X-Forwarded-For entry it added.
std::string callerAddress(const HttpRequest& request, const std::string& peer,
                          const std::string& trustedProxy);
// True for the requests that hash a password (sign-in, register, link, reset).
bool hashesPassword(const HttpRequest& request);
// The JSON error reply the server itself gives for a request it could not read (400, 408, 413,
// 431, 501, 503, 505).
HttpReply errorReply(int status);
const char* reasonPhrase(int status);

} // namespace vl
