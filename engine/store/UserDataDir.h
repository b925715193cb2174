#pragma once
// Where the game keeps the player's files (settings, saves).
#include <filesystem>

namespace vl {

// $XDG_DATA_HOME/vorlane when XDG_DATA_HOME is an absolute path, else ~/.local/share/vorlane
// ($HOME, or the account's home directory when HOME is unset). Created on demand; if it
// cannot be created the path is still returned and opening a file there reports the error.
std::filesystem::path userDataDir();

} // namespace vl
