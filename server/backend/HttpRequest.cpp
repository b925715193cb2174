/*
 * Parses HTTP/1.0 and 1.1 requests from a growing buffer and decodes form text. parseHttpRequest
 * is called again with the whole buffer as bytes arrive: it finds the end of the head, checks the
 * request line and headers, then frames the body by length or by chunks. It keeps no state between
 * calls and fills the caller's request only on Complete. Malformed input gives Bad with the HTTP
 * status to answer.
 */
#include "server/backend/HttpRequest.h"

#include <algorithm>
#include <charconv>

namespace vl {

namespace {
// Folds ASCII letters only, whatever the locale. The sizes are compared first, which also keeps
// std::equal inside b.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Each comma-separated token of a header value, trimmed.
template <class F> void eachToken(std::string_view value, F&& fn) {
    // An empty token between commas is reported, one after a trailing comma is not: "a,,b" gives
    // three tokens, "a," gives one.
    while (!value.empty()) {
        auto comma = value.find(',');
        fn(trim(value.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
}

HttpParse bad(int status, bool headDone = false) {
    HttpParse p;
    p.status = HttpParse::Bad;
    p.errorStatus = status;
    p.headDone = headDone;
    return p;
}

// Gives -1 for a character that is not a hex digit, so callers must test the result before
// combining digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A chunked body starting at `data`: Complete with the decoded body and the bytes it used,
// Incomplete while chunks are still coming, Bad for a malformed or oversized one.
HttpParse decodeChunked(std::string_view data, std::size_t maxBody, std::string& body) {
    std::size_t at = 0;
    body.clear();
    while (true) {
        auto eol = data.find("\r\n", at);
        // Without a line end, up to 1024 pending bytes may still become a size line; more than
        // that is refused.
        if (eol == std::string_view::npos) return data.size() - at > 1024 ? bad(400, true) : HttpParse{};
        std::string_view line = data.substr(at, eol - at);
        line = line.substr(0, line.find(';')); // chunk extensions are ignored
        line = trim(line);
        // Sixteen hex digits fill 64 bits exactly, so the sum below cannot overflow a 64-bit
        // size_t. "1A;x=1" has become "1A" by now and gives 1 * 16 + 10 = 26.
        if (line.empty() || line.size() > 16) return bad(400, true);
        std::size_t size = 0;
        for (char c : line) {
            int d = hexDigit(c);
            if (d < 0) return bad(400, true);
            size = size * 16 + static_cast<std::size_t>(d);
        }
        // size is tested alone first, so that the addition cannot wrap for a huge chunk.
        if (size > maxBody || body.size() + size > maxBody) return bad(413, true);
        at = eol + 2;
        if (size == 0) {
            // Trailers, ignored, up to the empty line.
            while (true) {
                auto end = data.find("\r\n", at);
                if (end == std::string_view::npos)
                    return data.size() - at > 8192 ? bad(431, true) : HttpParse{};
                // A line that ends where it starts is empty. It closes the trailers, and at then
                // points just past the request.
                bool empty = end == at;
                at = end + 2;
                if (empty) break;
            }
            HttpParse p;
            p.status = HttpParse::Complete;
            p.headDone = true;
            p.consumed = at;
            return p;
        }
        // A chunk is taken only once its data and the two bytes of CRLF after it are in.
        if (data.size() < at + size + 2) return HttpParse{};
        if (data.substr(at + size, 2) != "\r\n") return bad(400, true);
        body.append(data.substr(at, size));
        at += size + 2;
    }
}
} // namespace

// The view points into headers and is valid only while they stay unchanged.
std::optional<std::string_view> HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (sameText(k, name)) return std::string_view(v);
    return std::nullopt;
}

HttpParse parseHttpRequest(std::string_view data, const HttpLimits& limits, HttpRequest& out,
                           std::size_t scanFrom) {
    // Empty lines before a request are allowed (some clients send one after a body).
    std::size_t start = 0;
    while (start + 1 < data.size() && data[start] == '\r' && data[start + 1] == '\n')
        start += 2;
    // The four-byte separator may straddle two reads, so the search backs up three bytes: scanFrom
    // 20 starts it at 17. Values below 3 become 0, as the unsigned subtraction would wrap.
    auto headEnd = data.find("\r\n\r\n", std::max(start, scanFrom < 3 ? 0 : scanFrom - 3));
    // The limit applies before the end is found as well, so an endless head is refused early.
    if (headEnd == std::string_view::npos)
        return data.size() - start > limits.maxHeadBytes ? bad(431) : HttpParse{};
    if (headEnd - start > limits.maxHeadBytes) return bad(431);
    std::string_view head = data.substr(start, headEnd - start);
    std::size_t bodyStart = headEnd + 4;

    HttpRequest req;
    auto lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    auto sp1 = line.find(' ');
    // The line must hold exactly two spaces: with fewer sp2 is npos, and a third one is refused.
    auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return bad(400);
    std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                     version = line.substr(sp2 + 1);
    if (method.empty() || !std::all_of(method.begin(), method.end(), isTokenChar)) return bad(400);
    if (target.empty() || target.front() != '/' || std::any_of(target.begin(), target.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
        }))
        return bad(400);
    // Text that does not start like an HTTP version is malformed (400); other versions than 1.0
    // and 1.1 are unsupported (505).
    if (!version.starts_with("HTTP/")) return bad(400);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return bad(505);
    bool http10 = version == "HTTP/1.0";
    req.method = method;
    auto q = target.find('?');
    req.path = target.substr(0, q);
    if (q != std::string_view::npos) req.query = target.substr(q + 1);

    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view{} : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        auto end = rest.find("\r\n");
        std::string_view h = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        auto colon = h.find(':');
        if (colon == std::string_view::npos || colon == 0) return bad(400);
        std::string_view name = h.substr(0, colon);
        // No folded lines and no space before the colon: both are ways to smuggle a header.
        if (!std::all_of(name.begin(), name.end(), isTokenChar)) return bad(400);
        std::string_view value = trim(h.substr(colon + 1));
        // Lines are split at CRLF only, so a lone CR or LF can still sit inside a value and is
        // refused here.
        if (std::any_of(value.begin(), value.end(),
                        [](char c) { return c == '\0' || c == '\r' || c == '\n'; }))
            return bad(400);
        req.headers.emplace_back(std::string(name), std::string(value));
    }

    bool closeAsked = false, keepAliveAsked = false;
    std::optional<std::size_t> length;
    bool chunked = false;
    for (const auto& [name, value] : req.headers) {
        if (sameText(name, "Content-Length")) {
            std::size_t n = 0;
            auto r = std::from_chars(value.data(), value.data() + value.size(), n);
            // The whole value must be digits: "12" passes, "12x" and an empty value give 400, and
            // a number too large for size_t gives 413.
            if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size()) {
                if (r.ec == std::errc::result_out_of_range) return bad(413);
                return bad(400);
            }
            // Repeated lengths are accepted only when they agree, since otherwise the end of the
            // body would be ambiguous.
            if (length && *length != n) return bad(400);
            length = n;
        } else if (sameText(name, "Transfer-Encoding")) {
            bool ok = true;
            // A single chunked is the one coding understood; another name or a second chunked
            // gives 501.
            eachToken(value, [&](std::string_view t) {
                if (sameText(t, "chunked") && !chunked)
                    chunked = true;
                else
                    ok = false;
            });
            if (!ok) return bad(501);
        } else if (sameText(name, "Connection")) {
            eachToken(value, [&](std::string_view t) {
                if (sameText(t, "close")) closeAsked = true;
                if (sameText(t, "keep-alive")) keepAliveAsked = true;
            });
        } else if (sameText(name, "Expect")) {
            if (!sameText(value, "100-continue")) return bad(400);
            req.expectContinue = !http10;
        }
    }
    // Both framings at once is how requests are smuggled past proxies: refuse it.
    if (length && chunked) return bad(400);
    // close wins over keep-alive, and HTTP/1.0 closes unless keep-alive is asked for.
    req.keepAlive = !closeAsked && (!http10 || keepAliveAsked);

    HttpParse p;
    p.headDone = true;
    p.expectContinue = req.expectContinue;
    if (chunked) {
        if (http10) return bad(400, true);
        p = decodeChunked(data.substr(bodyStart), limits.maxBodyBytes, req.body);
        if (p.status != HttpParse::Complete) return p;
        // decodeChunked counted from the body's start, but consumed must count from the start of
        // data, with the head and any skipped empty lines.
        p.consumed += bodyStart;
    } else {
        std::size_t n = length.value_or(0);
        if (n > limits.maxBodyBytes) return bad(413, true);
        // bodyStart is at most data.size(), so this subtraction cannot wrap, unlike a sum with a
        // huge n.
        if (data.size() - bodyStart < n) return p;
        req.body = data.substr(bodyStart, n);
        p.status = HttpParse::Complete;
        p.consumed = bodyStart + n;
    }
    out = std::move(req);
    return p;
}

// When this returns false, out holds the part decoded so far and is not a usable result.
bool urlDecode(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must be there: "%41" gives A, "%4" is refused.
            if (i + 2 >= in.size()) return false;
            int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// The first pair whose decoded name equals key decides, even when its value is malformed; later
// pairs of that name are ignored. A pair whose name cannot be decoded is skipped.
std::string formValue(std::string_view encoded, std::string_view key) {
    while (!encoded.empty()) {
        auto amp = encoded.find('&');
        std::string_view pair = encoded.substr(0, amp);
        encoded = amp == std::string_view::npos ? std::string_view{} : encoded.substr(amp + 1);
        auto eq = pair.find('=');
        std::string name, value;
        if (!urlDecode(pair.substr(0, eq), name) || name != key) continue;
        if (eq == std::string_view::npos || !urlDecode(pair.substr(eq + 1), value)) return "";
        return value;
    }
    return "";
}

} // namespace vl
