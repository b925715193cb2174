#include "GameOptions.h"

#include <cmath>
#include <cstdlib>

namespace vl::app {
namespace {
bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}
} // namespace

const char* gameUsage() {
    return "usage: vorlane [--headless] [--seconds N] [--fps N]\n"
           "  --headless    run without a window, as fast as the machine allows\n"
           "  --seconds N   stop after N seconds of game time\n"
           "  --fps N       frames per second of the loop (default 50)\n";
}

std::optional<GameOptions> parseGameOptions(const std::vector<std::string>& args, std::string& error) {
    GameOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](double& out) {
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], out) || out < 0) {
                error = a + " needs a non-negative number";
                return false;
            }
            ++i;
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seconds") {
            if (!value(o.seconds)) return std::nullopt;
        } else if (a == "--fps") {
            double f = 0;
            if (!value(f) || f < 1 || f > 1000) {
                error = "--fps needs a number from 1 to 1000";
                return std::nullopt;
            }
            o.fps = static_cast<float>(f);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

} // namespace vl::app
