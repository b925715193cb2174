#include "server/backend/BackendConfig.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vl {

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
           "  --max-body BYTES    largest request body (VL_BACKEND_MAX_BODY, default 1048576)\n"
           "  --threads N         worker threads, one per open connection (VL_BACKEND_THREADS, default 64)\n"
           "  --password-cost C   interactive (default) or minimal (tests only) (VL_BACKEND_PASSWORD_COST)\n";
}

namespace {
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
    std::vector<Option> opts = {{"--address", "VL_BACKEND_ADDRESS", {}},
                                {"--port", "VL_BACKEND_PORT", {}},
                                {"--data", "VL_BACKEND_DATA", {}},
                                {"--rules", "VL_BACKEND_RULES", {}},
                                {"--outbox", "VL_BACKEND_OUTBOX", {}},
                                {"--public-url", "VL_BACKEND_PUBLIC_URL", {}},
                                {"--tls-cert", "VL_BACKEND_TLS_CERT", {}},
                                {"--tls-key", "VL_BACKEND_TLS_KEY", {}},
                                {"--max-body", "VL_BACKEND_MAX_BODY", {}},
                                {"--threads", "VL_BACKEND_THREADS", {}},
                                {"--password-cost", "VL_BACKEND_PASSWORD_COST", {}}};
    for (auto& o : opts)
        o.value = env(o.var);
    BackendConfig cfg;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            cfg.help = true;
            return cfg;
        }
        std::string flag = args[i], value;
        bool inlineValue = false;
        if (auto eq = flag.find('='); eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        auto it = std::find_if(opts.begin(), opts.end(), [&](const Option& o) { return flag == o.flag; });
        if (it == opts.end()) return R::failure("unknown option " + args[i]);
        if (!inlineValue) {
            if (i + 1 >= args.size()) return R::failure(flag + " needs a value");
            value = args[++i];
        }
        it->value = value;
    }
    auto get = [&](const char* flag) -> const std::string& {
        return std::find_if(opts.begin(), opts.end(),
                            [&](const Option& o) { return std::string(o.flag) == flag; })
            ->value;
    };
    long long n = 0;
    if (!get("--address").empty()) cfg.http.address = get("--address");
    if (!get("--port").empty()) {
        if (!toInt(get("--port"), 0, 65535, n)) return R::failure("--port must be a number from 0 to 65535");
        cfg.http.port = static_cast<int>(n);
    }
    if (!get("--max-body").empty()) {
        if (!toInt(get("--max-body"), 1024, 64LL << 20, n))
            return R::failure("--max-body must be a number of bytes from 1024 to 67108864");
        cfg.http.maxBodyBytes = static_cast<std::size_t>(n);
    }
    if (!get("--threads").empty()) {
        if (!toInt(get("--threads"), 2, 1024, n))
            return R::failure("--threads must be a number from 2 to 1024");
        cfg.http.threads = static_cast<int>(n);
    }
    if (!get("--data").empty()) cfg.dataDir = get("--data");
    cfg.rulesFile = get("--rules");
    cfg.service.outboxDir = get("--outbox");
    cfg.http.tlsCert = get("--tls-cert");
    cfg.http.tlsKey = get("--tls-key");
    if (cfg.http.tlsCert.empty() != cfg.http.tlsKey.empty())
        return R::failure("--tls-cert and --tls-key go together");
    const std::string& cost = get("--password-cost");
    if (cost == "minimal")
        cfg.service.passwordCost = PasswordCost::minimal();
    else if (!cost.empty() && cost != "interactive")
        return R::failure("--password-cost must be interactive or minimal");
    cfg.service.publicUrl = get("--public-url");
    if (cfg.service.publicUrl.empty())
        cfg.service.publicUrl = std::string(cfg.http.tlsCert.empty() ? "http://" : "https://") +
                                cfg.http.address + ":" + std::to_string(cfg.http.port);
    cfg.service.dataFile = (std::filesystem::path(cfg.dataDir) / "backend.db").string();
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
