/*
 * Builds the server's configuration from defaults, environment variables and command-line
 * arguments, in that order, so a later source overrides an earlier one. A single option table
 * drives both sources and the usage text, which means a new entry is parsed and documented without
 * further code. Each entry checks its own value and writes it into the config; the parser turns a
 * refusal into an error naming the variable or flag. Rules that span several options are checked
 * once both sources have been read.
 */
#include "server/rooms/ServerConfig.h"

#include "server/rooms/HttpSessionVerifier.h"

#include <charconv>

namespace vl::rooms {

namespace {

struct Option {
    const char* flag;
    const char* env;
    const char* help;
    // Returns false to refuse the value; the setters below test before they store, so a refused
    // value leaves the config as it was.
    std::function<bool(ServerConfig&, const std::string&)> apply;
    bool takesValue = true; // a switch takes none on the command line; its variable says 1 or 0
};

// The result says whether the text was understood, while the setting goes to out: "off" returns
// true with out set to false, and "maybe" returns false with out untouched.
bool toSwitch(const std::string& s, bool& out) {
    if (s == "1" || s == "true" || s == "yes" || s == "on") return out = true, true;
    if (s.empty() || s == "0" || s == "false" || s == "no" || s == "off") return out = false, true;
    return false;
}

bool toInt(const std::string& s, long lo, long hi, long& out) {
    long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "5056x" stops early at x and is refused, as are empty
    // text and values too large for a long.
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Makes the setter for one integer limit. The bounds must fit T, since the cast after the range
// check would otherwise change the value.
template <class T>
std::function<bool(ServerConfig&, const std::string&)> intOption(T ServerLimits::*field, long lo, long hi) {
    return [=](ServerConfig& c, const std::string& s) {
        long v;
        if (!toInt(s, lo, hi, v)) return false;
        c.limits.*field = static_cast<T>(v);
        return true;
    };
}

std::vector<Option> options() {
    return {
        {"--address", "VL_ROOMS_ADDRESS", "address to bind (default 127.0.0.1)",
         [](ServerConfig& c, const std::string& s) {
             if (s.empty() || s.size() > 255) return false;
             c.host.address = s;
             return true;
         }},
        {"--port", "VL_ROOMS_PORT", "UDP port (default 5056)",
         [](ServerConfig& c, const std::string& s) {
             long v;
             if (!toInt(s, 0, 65535, v)) return false;
             c.host.port = static_cast<std::uint16_t>(v);
             return true;
         }},
        {"--max-peers", "VL_ROOMS_MAX_PEERS", "connections at once (1..4095)",
         intOption(&ServerLimits::maxPeers, 1, 4095)},
        {"--max-rooms", "VL_ROOMS_MAX_ROOMS", "rooms at once",
         intOption(&ServerLimits::maxRooms, 1, 1'000'000)},
        {"--max-players", "VL_ROOMS_MAX_PLAYERS", "players per room (1..255)",
         intOption(&ServerLimits::maxPlayersPerRoom, 1, 255)},
        {"--auth-url", "VL_ROOMS_AUTH_URL",
         "vorlane-backend's URL; chat connections must show a session it accepts (required beyond loopback)",
         [](ServerConfig& c, const std::string& s) {
             if (HttpSessionVerifier::urlError(s)) return false;
             c.authUrl = s;
             return true;
         }},
        {"--insecure-chat-ids", "VL_ROOMS_INSECURE_CHAT_IDS",
         "listen beyond loopback without --auth-url: anyone may claim any chat user id",
         [](ServerConfig& c, const std::string& s) { return toSwitch(s, c.insecureChatIds); }, false},
        {"--idle-timeout", "VL_ROOMS_IDLE_TIMEOUT", "seconds before a silent client is dropped (1..10)",
         [](ServerConfig& c, const std::string& s) {
             long v;
             if (!toInt(s, 1, 10, v)) return false;
             c.limits.idleTimeout = static_cast<double>(v);
             return true;
         }},
    };
}

} // namespace

std::string serverUsage() {
    std::string out = "usage: vorlane-rooms [options]\n";
    for (const auto& o : options())
        out += std::string("  ") + o.flag + (o.takesValue ? " <value>  " : "  ") + o.help + " [env " + o.env +
               "]\n";
    return out;
}

Result<ServerConfig> parseServerConfig(const std::vector<std::string>& args, const EnvLookup& env) {
    ServerConfig config;
    auto opts = options();
    for (const auto& o : opts) {
        // Null means unset and keeps the default. A variable set to empty text is still applied,
        // so it turns a switch off but is an error for a number.
        const char* value = env ? env(o.env) : nullptr;
        if (value && !o.apply(config, value))
            return Result<ServerConfig>::failure(std::string("bad value for ") + o.env + ": '" + value + "'");
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            config.help = true;
            continue;
        }
        std::string name = a, value;
        bool inlineValue = false;
        // Only the first '=' splits, so a URL value may contain more of them. With a switch this
        // form can also say off: --insecure-chat-ids=0 overrides a variable set to 1.
        if (auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        auto it = std::find_if(opts.begin(), opts.end(), [&](const Option& o) { return name == o.flag; });
        if (it == opts.end()) return Result<ServerConfig>::failure("unknown option '" + a + "'");
        if (!it->takesValue && !inlineValue) {
            value.assign(1, '1'); // a switch given on the command line is on
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) return Result<ServerConfig>::failure("missing value for " + name);
            // Takes the next argument whatever it looks like and steps past it, so "--port --help"
            // reports a bad port value.
            value = args[++i];
        }
        if (!it->apply(config, value))
            return Result<ServerConfig>::failure("bad value for " + name + ": '" + value + "'");
    }
    // Must wait until everything is parsed, because the address may come from the environment and
    // the URL from a later argument.
    if (!isLoopbackAddress(config.host.address) && config.authUrl.empty() && !config.insecureChatIds)
        return Result<ServerConfig>::failure(
            "listening on " + config.host.address +
            " would let anyone claim any chat user id: give --auth-url <vorlane-backend URL> "
            "(VL_ROOMS_AUTH_URL), or --insecure-chat-ids to accept that");
    return config;
}

bool isLoopbackAddress(const std::string& address) {
    return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

} // namespace vl::rooms
