#pragma once
// The player's binding overrides of the driving action set, kept in the local settings store
// under "rebinds" (the action set's override JSON).
#include <string_view>

class Qelv_RebindSaveLoad {
public:
    static constexpr std::string_view key = "rebinds";
    // Writes the overrides; false (and one log line) without the action set.
    static bool Save();
    // Applies the stored overrides, replacing those present. An empty or missing value loads
    // nothing; a value that does not parse leaves the bindings as they are, is logged once and
    // stays stored untouched. False when nothing was applied.
    static bool Load();
};
