#pragma once
// The game's local key-value store (options, progress flags, last choices) and its in-memory
// form for tests. SqliteSettings.h has the file-backed one.
//
// The contract every store keeps:
// - A key is any byte string: empty, unicode, quotes, NUL bytes, text that looks like SQL.
// - A key holds one value of one type (int, float or string). Setting another type replaces
//   the value. Reading with a different type than the one stored returns the default you pass:
//   getFloat on an int key does not convert, so a changed type never turns into a silent
//   wrong number.
// - NaN cannot be stored (setFloat(key, NaN) logs an error and keeps the previous value);
//   infinities can.
// - A write that fails logs an error, the previous value stays, and the setter returns false;
//   true means the value is stored (and, for a file-backed store that is persistent(), saved).
// - All members may be called from any thread.
#include "engine/base/Log.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vl {

using SettingValue = std::variant<int, float, std::string>;
// A value on its way into a store (the string is not copied until it is kept).
using SettingInput = std::variant<int, float, std::string_view>;

class LocalSettings {
public:
    virtual ~LocalSettings() = default;
    LocalSettings(const LocalSettings&) = delete;
    LocalSettings& operator=(const LocalSettings&) = delete;

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    std::string getString(std::string_view key, std::string def = "") const;
    // The stored value whatever its type, or nothing.
    std::optional<SettingValue> get(std::string_view key) const { return load(key); }

    // False when the value could not be stored (logged; the previous value stays).
    bool setInt(std::string_view key, int value) { return store(key, value); }
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value) { return store(key, value); }

    bool has(std::string_view key) const { return load(key).has_value(); }
    // False when the removal could not be written (logged; the values stay).
    bool remove(std::string_view key) { return erase(key); }
    bool removeAll() { return eraseAll(); }

    // Where the values live, for start-up logs: "in memory" or the file.
    virtual std::string describe() const { return "in memory"; }

protected:
    // log may be null: errors are then dropped.
    explicit LocalSettings(Log* log) : log_(log) {}
    void logError(std::string_view text) const;

    virtual std::optional<SettingValue> load(std::string_view key) const = 0;
    virtual bool store(std::string_view key, const SettingInput& value) = 0;
    virtual bool erase(std::string_view key) = 0;
    virtual bool eraseAll() = 0;

private:
    Log* log_;
};

// Keeps everything in memory; lost when it is destroyed.
class MemorySettings final : public LocalSettings {
public:
    MemorySettings() : LocalSettings(nullptr) {}
    explicit MemorySettings(Log& log) : LocalSettings(&log) {}

protected:
    std::optional<SettingValue> load(std::string_view key) const override;
    bool store(std::string_view key, const SettingInput& value) override;
    bool erase(std::string_view key) override;
    bool eraseAll() override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, SettingValue, std::less<>> values_;
};

} // namespace vl
