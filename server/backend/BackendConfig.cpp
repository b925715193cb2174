/*
 * Turns the command line and the environment into one BackendConfig, or into a failure message.
 * Values are first gathered as plain text, the environment before the arguments, so that a flag
 * overwrites its variable; only then are they checked, converted and stored in the HTTP and
 * service settings. Empty text counts as unset throughout. Later steps read what earlier ones
 * stored: the public URL needs the final address, port and certificate, and the database path
 * needs the final data folder.
 */
#include "server/backend/BackendConfig.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vl {

// The flags, variables and defaults in this text are typed by hand, apart from the tables in
// parse() and the field initialisers, so a change there has to be repeated here.
const char* BackendConfig::usage() {
    return "usage: vorlane-backend [options]\n"
           "  --address ADDR      listen address (VL_BACKEND_ADDRESS, default 127.0.0.1)\n"
           "  --port N            listen port, 0 for any free one (VL_BACKEND_PORT, default 8470)\n"
           "  --data DIR          data folder holding backend.db (VL_BACKEND_DATA, default "
           "./vorlane-backend-data)\n"
           "  --rules FILE        access rules JSON (VL_BACKEND_RULES, default: users/<uid> owner only)\n"
           "  --outbox DIR        also write outgoing mail there as .eml files (VL_BACKEND_OUTBOX)\n"
           "  --public-url URL    base of links in mails (VL_BACKEND_PUBLIC_URL, default from address and "
           "port)\n"
           "  --tls-cert FILE     PEM certificate: serve HTTPS (VL_BACKEND_TLS_CERT)\n"
           "  --tls-key FILE      PEM private key for --tls-cert (VL_BACKEND_TLS_KEY)\n"
           "  --trusted-proxy ADDR  a reverse proxy whose X-Forwarded-For names the caller "
           "(VL_BACKEND_TRUSTED_PROXY)\n"
           "  --max-body BYTES    largest request body (VL_BACKEND_MAX_BODY, default 1048576)\n"
           "  --threads N         workers for requests that hash no password (VL_BACKEND_THREADS, default "
           "16)\n"
           "  --hash-threads N    workers for sign-in, register, link and reset (VL_BACKEND_HASH_THREADS, "
           "default 4)\n"
           "  --max-connections N open connections at most (VL_BACKEND_MAX_CONNECTIONS, default 10000)\n"
           "  --idle-timeout S    close a kept-alive connection idle this long (VL_BACKEND_IDLE_TIMEOUT, "
           "default 60)\n"
           "  --header-timeout S  a request's headers must arrive within (VL_BACKEND_HEADER_TIMEOUT, default "
           "10)\n"
           "  --body-timeout S    a request's body must arrive within (VL_BACKEND_BODY_TIMEOUT, default 30)\n"
           "  --signup-limit N    new accounts per source address per hour, 0 for none "
           "(VL_BACKEND_SIGNUP_LIMIT, "
           "default 30)\n"
           "  --attempt-limit N   failed sign-ins, \"in use\" answers and failed token checks per source "
           "address "
           "per 10 minutes, 0 for none (VL_BACKEND_ATTEMPT_LIMIT, default 20)\n"
           "  --user-quota BYTES  what users/<uid> may hold, 0 for no quota (VL_BACKEND_USER_QUOTA, default "
           "2097152)\n"
           "  --max-leaves N      values one write may carry (VL_BACKEND_MAX_LEAVES, default 10000)\n"
           "  --guest-purge-days N  remove guest accounts nobody can sign in to once this old, 0 never "
           "(VL_BACKEND_GUEST_PURGE_DAYS, default 30)\n"
           "  --password-cost C   interactive (default) or minimal (tests only) (VL_BACKEND_PASSWORD_COST)\n";
}

namespace {
// from_chars accepts no leading space or plus sign and reports overflow instead of wrapping. The
// pointer check refuses trailing text, so "80x" fails, and so does an empty string. A number
// outside lo..hi is still written to `out`, so use it only when the result is true.
bool toInt(const std::string& s, long long lo, long long hi, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}
} // namespace

Result<BackendConfig> BackendConfig::parse(const std::vector<std::string>& args,
                                           const std::function<std::string(const char*)>& env) {
    using R = Result<BackendConfig>;
    struct Option {
        const char* flag;
        const char* var;
        std::string value;
    };
    // One row for each flag that takes a value. A flag without a row is refused as unknown,
    // whatever the code further down does with it.
    std::vector<Option> opts = {{"--address", "VL_BACKEND_ADDRESS", {}},
                                {"--port", "VL_BACKEND_PORT", {}},
                                {"--data", "VL_BACKEND_DATA", {}},
                                {"--rules", "VL_BACKEND_RULES", {}},
                                {"--outbox", "VL_BACKEND_OUTBOX", {}},
                                {"--public-url", "VL_BACKEND_PUBLIC_URL", {}},
                                {"--tls-cert", "VL_BACKEND_TLS_CERT", {}},
                                {"--tls-key", "VL_BACKEND_TLS_KEY", {}},
                                {"--max-body", "VL_BACKEND_MAX_BODY", {}},
                                {"--trusted-proxy", "VL_BACKEND_TRUSTED_PROXY", {}},
                                {"--threads", "VL_BACKEND_THREADS", {}},
                                {"--hash-threads", "VL_BACKEND_HASH_THREADS", {}},
                                {"--max-connections", "VL_BACKEND_MAX_CONNECTIONS", {}},
                                {"--idle-timeout", "VL_BACKEND_IDLE_TIMEOUT", {}},
                                {"--header-timeout", "VL_BACKEND_HEADER_TIMEOUT", {}},
                                {"--body-timeout", "VL_BACKEND_BODY_TIMEOUT", {}},
                                {"--signup-limit", "VL_BACKEND_SIGNUP_LIMIT", {}},
                                {"--attempt-limit", "VL_BACKEND_ATTEMPT_LIMIT", {}},
                                {"--user-quota", "VL_BACKEND_USER_QUOTA", {}},
                                {"--max-leaves", "VL_BACKEND_MAX_LEAVES", {}},
                                {"--guest-purge-days", "VL_BACKEND_GUEST_PURGE_DAYS", {}},
                                {"--password-cost", "VL_BACKEND_PASSWORD_COST", {}}};
    // Must run before the arguments are read: done afterwards, it would replace what the flags
    // set.
    for (auto& o : opts)
        o.value = env(o.var);
    BackendConfig cfg;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Help ends the scan with no value checked or stored, so a bad number elsewhere cannot get
        // in its way. An unknown flag that stands before it still fails first.
        if (args[i] == "--help" || args[i] == "-h") {
            cfg.help = true;
            return cfg;
        }
        std::string flag = args[i], value;
        bool inlineValue = false;
        // Splits at the first '=' only, so the value may contain more of them: "--data=a=b" gives
        // the flag "--data" and the value "a=b".
        if (auto eq = flag.find('='); eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        auto it = std::find_if(opts.begin(), opts.end(), [&](const Option& o) { return flag == o.flag; });
        if (it == opts.end()) return R::failure("unknown option " + args[i]);
        if (!inlineValue) {
            if (i + 1 >= args.size()) return R::failure(flag + " needs a value");
            // The next argument is taken as it is, even if it starts with dashes, and the
            // increment keeps the loop from reading it again as a flag. So "--port -1" gets as far
            // as the range check and is refused there.
            value = args[++i];
        }
        // A repeated flag keeps its last value. An empty one, as in "--port=", also wipes what
        // VL_BACKEND_PORT supplied and so brings the built-in default back.
        it->value = value;
    }
    // The search result is dereferenced without a check, so ask only for flags that have a row in
    // `opts`. The reference points into that vector, which must not grow from here on.
    auto get = [&](const char* flag) -> const std::string& {
        return std::find_if(opts.begin(), opts.end(),
                            [&](const Option& o) { return std::string(o.flag) == flag; })
            ->value;
    };
    if (!get("--address").empty()) cfg.http.address = get("--address");
    // The numeric options: each with its range; `scale` turns the flag's unit into the field's.
    struct Number {
        const char* flag;
        long long lo, hi, scale;
        std::function<void(long long)> store;
    };
    // The bounds are in the unit of the flag and are tested before scaling. They also keep the
    // casts to int exact: the largest scaled one is --idle-timeout with 3600 * 1000 = 3600000. The
    // purge age reaches 36500 days in milliseconds, too much for 32 bits, so it stays a long long.
    const std::vector<Number> numbers = {
        {"--port", 0, 65535, 1, [&](long long n) { cfg.http.port = static_cast<int>(n); }},
        {"--max-body", 1024, 64LL << 20, 1,
         [&](long long n) { cfg.http.maxBodyBytes = static_cast<std::size_t>(n); }},
        {"--threads", 2, 1024, 1, [&](long long n) { cfg.http.threads = static_cast<int>(n); }},
        {"--hash-threads", 1, 256, 1, [&](long long n) { cfg.http.hashThreads = static_cast<int>(n); }},
        {"--max-connections", 16, 1000000, 1,
         [&](long long n) { cfg.http.maxConnections = static_cast<int>(n); }},
        {"--idle-timeout", 1, 3600, 1000, [&](long long n) { cfg.http.idleTimeoutMs = static_cast<int>(n); }},
        {"--header-timeout", 1, 600, 1000,
         [&](long long n) { cfg.http.headerTimeoutMs = static_cast<int>(n); }},
        {"--body-timeout", 1, 600, 1000, [&](long long n) { cfg.http.bodyTimeoutMs = static_cast<int>(n); }},
        {"--signup-limit", 0, 1000000, 1,
         [&](long long n) { cfg.service.limits.signUpsPerHour = static_cast<int>(n); }},
        {"--attempt-limit", 0, 1000000, 1,
         [&](long long n) { cfg.service.limits.sourceFailuresPer10Min = static_cast<int>(n); }},
        {"--user-quota", 0, 1LL << 40, 1,
         [&](long long n) { cfg.service.userQuotaBytes = static_cast<std::size_t>(n); }},
        {"--max-leaves", 1, 10000000, 1,
         [&](long long n) { cfg.service.maxLeavesPerRequest = static_cast<std::size_t>(n); }},
        {"--guest-purge-days", 0, 36500, 24LL * 3600 * 1000,
         [&](long long n) { cfg.service.guestPurgeAfterMs = n; }},
    };
    // The served backend purges unreachable guests unless told otherwise; embedded ones never do.
    cfg.service.guestPurgeAfterMs = 30LL * 24 * 3600 * 1000;
    // An option without text skips its store call and the field keeps its value. That is why the
    // 30-day purge default is set before this loop: set after it, it would undo
    // --guest-purge-days.
    for (const auto& num : numbers) {
        const std::string& text = get(num.flag);
        if (text.empty()) continue;
        long long n = 0;
        if (!toInt(text, num.lo, num.hi, n))
            return R::failure(std::string(num.flag) + " must be a number from " + std::to_string(num.lo) +
                              " to " + std::to_string(num.hi));
        // For example "--header-timeout 10" passes the range 1 to 600 and stores 10 * 1000 = 10000
        // milliseconds.
        num.store(n * num.scale);
    }
    if (!get("--data").empty()) cfg.dataDir = get("--data");
    // From here empty text is copied as well, because it has a meaning of its own: no rules file,
    // no certificate, or no proxy, in which case callerAddress() returns the peer.
    cfg.rulesFile = get("--rules");
    cfg.service.outboxDir = get("--outbox");
    cfg.http.tlsCert = get("--tls-cert");
    cfg.http.tlsKey = get("--tls-key");
    cfg.http.trustedProxy = get("--trusted-proxy");
    // The two emptiness tests differ exactly when one of the pair is given without the other.
    if (cfg.http.tlsCert.empty() != cfg.http.tlsKey.empty())
        return R::failure("--tls-cert and --tls-key go together");
    const std::string& cost = get("--password-cost");
    // Empty text and "interactive" both pass without an assignment, so passwordCost then stays as
    // ServiceOptions initialises it.
    if (cost == "minimal")
        cfg.service.passwordCost = PasswordCost::minimal();
    else if (!cost.empty() && cost != "interactive")
        return R::failure("--password-cost must be interactive or minimal");
    cfg.service.publicUrl = get("--public-url");
    if (cfg.service.publicUrl.empty())
        cfg.service.publicUrl = std::string(cfg.http.tlsCert.empty() ? "http://" : "https://") +
                                cfg.http.address + ":" + std::to_string(cfg.http.port);
    cfg.service.dataFile = (std::filesystem::path(cfg.dataDir) / "backend.db").string();
    // Only reads the text, in binary mode so that its bytes arrive unchanged. Whether the rules
    // are valid shows later, when BackendService::open() parses them. Without a file rulesText
    // keeps its initial value.
    if (!cfg.rulesFile.empty()) {
        std::ifstream in(cfg.rulesFile, std::ios::binary);
        if (!in) return R::failure("cannot read the rules file " + cfg.rulesFile);
        std::stringstream ss;
        ss << in.rdbuf();
        cfg.service.rulesText = ss.str();
    }
    return cfg;
}

} // namespace vl
