#pragma once
// Game data by name: JSON files under a root folder, read once and shared.
//
// A name is a relative path without the extension: "cars/roadster" is
// <root>/cars/roadster.json. Names often come from outside (a save file, a network message), so
// one that could leave the folder or is ambiguous is refused: empty, absolute, containing "..",
// a backslash or a NUL byte, or an empty or "." segment. Symbolic links inside the root are
// followed (they are the developer's choice, not the caller's).
//
// A missing, unreadable, malformed or wrong-typed asset gives nullptr and one error line that
// names it; nothing is remembered about the failure, so the next request reads the file again
// (fixing a file while the game runs works). All members may be called from any thread.
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Result.h"
#include "engine/store/Json.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace vl {

// $VL_ASSETS_DIR when set, else the folder the build was configured with, else "./assets".
std::filesystem::path defaultAssetsRoot();

class Assets {
public:
    // The log must outlive this object.
    Assets(std::filesystem::path root, Log& log);
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // The asset read as T (a VL_JSON_RECORD type or anything fromJson reads), loaded on the first
    // request and then shared; each T has its own cached copy of a name.
    template <class T> std::shared_ptr<const T> get(std::string_view name);
    // The parsed document, also cached.
    std::shared_ptr<const nlohmann::json> getJson(std::string_view name);
    // True when name is allowed and its file exists. Logs nothing.
    bool exists(std::string_view name) const;
    // Forgets every cached asset; pointers already handed out stay valid.
    void clear();

    // The file a name refers to, or why the name is refused.
    Result<std::filesystem::path> pathOf(std::string_view name) const;

private:
    using Key = std::pair<std::string, std::type_index>;
    std::shared_ptr<const void> cached(std::string_view name, std::type_index type) const;
    // Keeps value unless another thread got there first; returns the one kept.
    std::shared_ptr<const void> remember(std::string_view name, std::type_index type,
                                         std::shared_ptr<const void> value);
    // Reads and parses the file, logging any failure.
    std::shared_ptr<const nlohmann::json> load(std::string_view name) const;

    std::filesystem::path root_;
    Log& log_;
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<const void>> cache_;
};

template <class T> std::shared_ptr<const T> Assets::get(std::string_view name) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        return getJson(name);
    } else {
        if (auto hit = cached(name, typeid(T))) return std::static_pointer_cast<const T>(hit);
        auto json = std::static_pointer_cast<const nlohmann::json>(cached(name, typeid(nlohmann::json)));
        if (!json) json = load(name);
        if (!json) return nullptr;
        auto value = fromJsonValue<T>(*json);
        if (!value) {
            log_.error(vl::format("asset {0}: {1}", quoteForLog(name), value.error()));
            return nullptr;
        }
        auto kept = remember(name, typeid(T), std::make_shared<const T>(std::move(value).value()));
        return std::static_pointer_cast<const T>(kept);
    }
}

} // namespace vl
