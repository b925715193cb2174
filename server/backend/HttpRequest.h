#pragma once
// HTTP/1.1 requests as the backend reads them off a connection: an incremental parser for the
// request line, headers and body (by Content-Length or chunked), with limits on every part, and
// the small helpers of form and query decoding the reset page needs.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl {

struct HttpRequest {
    std::string method;
    std::string path;  // the target before '?', as sent
    std::string query; // the text after '?', still encoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool keepAlive = true; // HTTP/1.1 without "Connection: close", or 1.0 with keep-alive
    bool expectContinue = false;

    // The first header of that name (names compare case-insensitively), or none.
    std::optional<std::string_view> header(std::string_view name) const;
};

struct HttpLimits {
    std::size_t maxHeadBytes = 16 * 1024; // request line and headers
    std::size_t maxBodyBytes = 1 << 20;
};

// The outcome of looking at the bytes received so far on a connection.
struct HttpParse {
    enum Status { Incomplete, Complete, Bad } status = Incomplete;
    bool headDone = false;       // the request line and headers are in (the body may still be coming)
    std::size_t consumed = 0;    // bytes of `data` the complete request used
    int errorStatus = 0;         // for Bad: 400, 413, 431, 501 or 505
    bool expectContinue = false; // the head is in and the client waits for "100 Continue"
};

// Parses the request at the start of `data` into `out` once it is complete. `scanFrom` is where
// the search for the end of the head may start (bytes before it were looked at already).
HttpParse parseHttpRequest(std::string_view data, const HttpLimits& limits, HttpRequest& out,
                           std::size_t scanFrom = 0);

// %XX and '+' decoding of a query or form field; false when an escape is malformed.
bool urlDecode(std::string_view in, std::string& out);
// The value of `key` in "a=1&b=2" (decoded), or "" when absent or malformed.
std::string formValue(std::string_view encoded, std::string_view key);

} // namespace vl
