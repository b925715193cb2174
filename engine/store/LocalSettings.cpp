/*
 * Typed reads go through load() and fall back to the caller's default when the key is absent or
 * holds another type, while writes go to store(), which a subclass supplies. The in-memory
 * subclass implements these hooks over a map. One mutex guards that map, and values are copied in
 * and out, so callers never hold a reference into it.
 */
#include "engine/store/LocalSettings.h"

#include "engine/base/Format.h"

#include <cmath>

namespace vl {
namespace {

// std::get_if matches the exact alternative: with int 3 stored, T = float yields def, not 3.0.
template <class T> T valueOr(const std::optional<SettingValue>& stored, T def) {
    if (stored)
        if (const T* v = std::get_if<T>(&*stored)) return *v;
    return def;
}

} // namespace

int LocalSettings::getInt(std::string_view key, int def) const {
    return valueOr(load(key), def);
}

float LocalSettings::getFloat(std::string_view key, float def) const {
    return valueOr(load(key), def);
}

std::string LocalSettings::getString(std::string_view key, std::string def) const {
    return valueOr(load(key), std::move(def));
}

bool LocalSettings::setFloat(std::string_view key, float value) {
    // Checked ahead of the virtual store(), so the rule holds for every subclass.
    if (std::isnan(value)) {
        logError(vl::format("settings: NaN is not stored for key {0}; the previous value stays",
                            quoteForLog(key)));
        return false;
    }
    return store(key, value);
}

void LocalSettings::logError(std::string_view text) const {
    if (log_) log_->error(text);
}

std::optional<SettingValue> MemorySettings::load(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemorySettings::store(std::string_view key, const SettingInput& value) {
    // The borrowed string_view becomes an owned std::string here, before the lock is taken, which
    // keeps the locked part short.
    SettingValue kept = std::visit(
        [](auto v) -> SettingValue {
            if constexpr (std::is_same_v<decltype(v), std::string_view>)
                return std::string(v);
            else
                return v;
        },
        value);
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(kept);
    else
        values_.emplace(std::string(key), std::move(kept));
    return true;
}

bool MemorySettings::erase(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // An absent key still counts as success.
    if (it != values_.end()) values_.erase(it);
    return true;
}

bool MemorySettings::eraseAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    return true;
}

} // namespace vl
