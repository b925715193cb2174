#pragma once
// Which keys of the player's cloud tree the game accepts, and where each one lands. Every
// value the download applies passes through here: a key the game never writes to that node,
// a value of the wrong type or one outside its range is refused (and the download logs and
// skips it), so that keys written by sister games or by a broken client never overwrite
// local-only settings or index past the car list.
#include "engine/cloud/DbValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CloudRecordKeys {
public:
    // The node a snapshot was read from.
    enum class Node { Genel, Chest, Card, Game, Car };

    // The six keys of the shared profile node.
    static bool IsGenelKey(std::string_view key);
    static bool IsGenelStringKey(std::string_view key) { return key == "PlayerName" || key == "UserPlate"; }
    // Index of a card key (0..13) or chest key (0..2), or nothing.
    static std::optional<int> CardIndex(std::string_view key);
    static std::optional<int> ChestIndex(std::string_view key);
    // A record key: never a local key, never in the game node.
    static bool IsRecordKey(std::string_view key);

    // True when `key` is one the game mirrors into its own node. `carNames` are the car list's
    // names (kit and car keys end in one).
    static bool IsGameKey(std::string_view key, const std::vector<std::string>& carNames);
    // True when `key` belongs below the car node `car` (ownership, loadout or sticker).
    static bool IsCarKey(std::string_view car, std::string_view key);

    // The reason a path segment cannot be written, or nothing when it can.
    static std::optional<std::string> SegmentError(std::string_view segment);

    // A cloud number as a 32-bit integer: nothing when it has a fraction or lies outside.
    static std::optional<std::int32_t> AsInt32(const vl::DbValue& value);
};
