/*
 * Sorts cloud keys into record keys, game-node keys and car-node keys by exact names, prefixes and
 * car-name endings, and narrows cloud numbers to 32 bits. The tests keep no state. The game-node
 * test refuses every record key before it looks at its own lists, so the two groups never overlap.
 */
#include "game/baglanti/CloudRecordKeys.h"

#include "engine/cloud/DbPath.h"
#include "game/baglanti/PlayerInfos.h"

#include <cmath>
#include <limits>

namespace {
bool startsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(0, p.size()) == p;
}
// The size check must come first: with a longer p the subtraction would wrap around and substr
// would throw.
bool endsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
} // namespace

bool CloudRecordKeys::IsGenelKey(std::string_view key) {
    return key == "PlayerName" || key == "Currency" || key == "CurrencyGem" || key == "UserPlate" ||
           key == "Cup" || key == "Flag";
}

std::optional<int> CloudRecordKeys::CardIndex(std::string_view key) {
    for (int i = 0; i < PlayerInfos::CardCount; ++i)
        if (key == PlayerInfos::CardKeys[static_cast<std::size_t>(i)]) return i;
    return std::nullopt;
}

std::optional<int> CloudRecordKeys::ChestIndex(std::string_view key) {
    for (int i = 0; i < PlayerInfos::ChestCount; ++i)
        if (key == PlayerInfos::ChestKeys[static_cast<std::size_t>(i)]) return i;
    return std::nullopt;
}

// An optional counts as true when it holds a value, so index 0 is a match too.
bool CloudRecordKeys::IsRecordKey(std::string_view key) {
    return IsGenelKey(key) || CardIndex(key) || ChestIndex(key);
}

bool CloudRecordKeys::IsGameKey(std::string_view key, const std::vector<std::string>& carNames) {
    if (IsRecordKey(key) || SegmentError(key)) return false;
    static constexpr std::string_view fixed[] = {"PlayerVehicle",
                                                 "Tutorial",
                                                 "TutorialRace",
                                                 "LastUpdatedPlayerCupRank",
                                                 "LastUpdatedCrewPointRank",
                                                 "Friend1",
                                                 "Friend2",
                                                 "Friend3",
                                                 "Friend4"};
    for (auto f : fixed)
        if (key == f) return true;
    static constexpr std::string_view prefixes[] = {"Unlocked_", "StickerZone", "ilerleme"};
    // The bare prefix is refused: "Unlocked_" alone fails, "Unlocked_x" passes.
    for (auto p : prefixes)
        if (startsWith(key, p) && key.size() > p.size()) return true;
    // A car's worn body kit (car name + "Drav") and an unlocked kit (kit name + car name).
    for (const auto& car : carNames) {
        // Every key ends with an empty name, so one such car would let any key through.
        if (car.empty()) continue;
        if (key == car + "Drav") return true;
        if (endsWith(key, car) && key.size() > car.size()) return true;
    }
    return false;
}

bool CloudRecordKeys::IsCarKey(std::string_view car, std::string_view key) {
    if (car.empty() || SegmentError(car) || SegmentError(key)) return false;
    // Equality is tested first, so a key that starts with the car is longer here and the index
    // stays in range. For car "A1", the keys "A1", "A1Owned" and "A1_2" pass, while "A12" does
    // not.
    return key == car ||
           (startsWith(key, car) && (key.substr(car.size()) == "Owned" || key[car.size()] == '_'));
}

std::optional<std::string> CloudRecordKeys::SegmentError(std::string_view segment) {
    return vl::DbPath::segmentError(segment);
}

std::optional<std::int32_t> CloudRecordKeys::AsInt32(const vl::DbValue& value) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (value.kind() == vl::DbKind::Int) {
        const std::int64_t v = value.asInt();
        if (v < lo || v > hi) return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    if (value.kind() == vl::DbKind::Double) {
        const double d = value.asDouble();
        // Both bounds are exact as doubles, so the cast below cannot overflow: 5.0 gives 5, while
        // 5.5 and 2147483648.0 give nothing.
        if (!std::isfinite(d) || std::fmod(d, 1.0) != 0 || d < lo || d > hi) return std::nullopt;
        return static_cast<std::int32_t>(d);
    }
    return std::nullopt;
}
