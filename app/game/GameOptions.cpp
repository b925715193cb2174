/*
 * Walks the arguments once from left to right and fills a GameOptions that starts with its
 * defaults. Options with a value consume the following argument too, and a repeated option keeps
 * its last value. The first bad argument ends parsing with an empty result and a text in `error`.
 */
#include "GameOptions.h"

#include <cmath>
#include <cstdlib>

namespace vl::app {
namespace {
// The whole text must be a number: "12abc" stops early and is refused. Empty text needs its own
// test because strtod would also stop at the terminator there. The finite check refuses "inf",
// "nan" and overflow such as "1e999". `out` is written even on failure.
bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}
} // namespace

const char* gameUsage() {
    return "usage: vorlane [--headless] [--seconds N] [--fps N] [--width W] [--height H] [--screenshot "
           "PATH]\n"
           "  --headless         run without a window, as fast as the machine allows\n"
           "  --seconds N        stop after N seconds of game time\n"
           "  --fps N            frames per second of the loop (default 50)\n"
           "  --width W          window width in pixels (default 1280)\n"
           "  --height H         window height in pixels (default 720)\n"
           "  --screenshot PATH  save the last drawn frame there as PNG on exit\n"
           "Without a display the game runs headless.\n";
}

std::optional<GameOptions> parseGameOptions(const std::vector<std::string>& args, std::string& error) {
    GameOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reads the argument after the option and steps over it only on success, so the loop does
        // not take the value for an option.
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
            // The message set by `value` is replaced by one that states the range.
            if (!value(f) || f < 1 || f > 1000) {
                error = "--fps needs a number from 1 to 1000";
                return std::nullopt;
            }
            o.fps = static_cast<float>(f);
        } else if (a == "--width" || a == "--height") {
            double n = 0;
            // The range is tested before the cast, since converting a double that does not fit an
            // int is undefined. 1280.5 fails the last comparison.
            if (!value(n) || n < 16 || n > 16384 || n != static_cast<int>(n)) {
                error = a + " needs a whole number of pixels from 16 to 16384";
                return std::nullopt;
            }
            (a == "--width" ? o.width : o.height) = static_cast<int>(n);
        } else if (a == "--screenshot") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--screenshot needs a file path";
                return std::nullopt;
            }
            o.screenshot = args[++i];
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a later bad option still gives an error instead of
            // the help.
            o.help = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

} // namespace vl::app
