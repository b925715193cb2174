#pragma once
// Command-line options of the game executable.
#include <optional>
#include <string>
#include <vector>

namespace vl::app {

struct GameOptions {
    bool headless = false;
    double seconds = 0; // 0: until asked to stop
    float fps = 50;
    int width = 1280, height = 720; // the window
    std::string screenshot;         // where the last frame is saved on exit (PNG)
    bool help = false;
};

// Parses argv; an unknown or malformed flag gives an error text instead.
std::optional<GameOptions> parseGameOptions(const std::vector<std::string>& args, std::string& error);
const char* gameUsage();

} // namespace vl::app
