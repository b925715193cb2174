/*
 * Turns asset names into paths under a root, parses the JSON found there and shares the result
 * through a cache keyed by name and type. A request tries cached() first, then load(), which has
 * pathOf() vet the name before touching the disk, and finally remember(). The mutex guards only
 * the cache map, so reading and parsing run unlocked and two threads may load the same asset at
 * once; remember() then settles on one copy.
 */
#include "engine/store/Assets.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vl {
namespace {

std::optional<std::string> nameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.find('\0') != std::string_view::npos) return "the name contains a NUL byte";
    if (name.front() == '/') return "the name is an absolute path";
    if (name.find("..") != std::string_view::npos) return "the name contains '..'";
    if (name.find('\\') != std::string_view::npos) return "the name contains a backslash";
    std::size_t start = 0;
    // start may equal the size: for "a/" the second pass begins at 2 and finds the empty last
    // segment. After the last segment start is size + 1, which ends the loop.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == ".") return "the name has an empty or '.' segment";
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path defaultAssetsRoot() {
    if (const char* env = std::getenv("VL_ASSETS_DIR"); env && *env) return env;
#ifdef VL_DEFAULT_ASSETS_DIR
    if (constexpr std::string_view configured = VL_DEFAULT_ASSETS_DIR; !configured.empty())
        return std::filesystem::path(configured);
#endif
    return "./assets";
}

Assets::Assets(std::filesystem::path root, Log& log) : root_(std::move(root)), log_(log) {}

Result<std::filesystem::path> Assets::pathOf(std::string_view name) const {
    if (auto problem = nameProblem(name)) return Result<std::filesystem::path>::failure(*problem);
    // The extension is appended as text because replace_extension() would turn "v1.2" into
    // "v1.json".
    return root_ / (std::string(name) + ".json");
}

bool Assets::exists(std::string_view name) const {
    const auto path = pathOf(name);
    std::error_code ec;
    // The error_code overload reports a failure as false instead of throwing.
    return path && std::filesystem::is_regular_file(*path, ec);
}

std::shared_ptr<const nlohmann::json> Assets::getJson(std::string_view name) {
    if (auto hit = cached(name, typeid(nlohmann::json)))
        return std::static_pointer_cast<const nlohmann::json>(hit);
    auto json = load(name);
    if (!json) return nullptr;
    // remember() may return another thread's document, so its result is handed out, not the local
    // one.
    return std::static_pointer_cast<const nlohmann::json>(remember(name, typeid(nlohmann::json), json));
}

void Assets::clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

std::shared_ptr<const void> Assets::cached(std::string_view name, std::type_index type) const {
    std::lock_guard lock(mutex_);
    // The type in the key is what makes the callers' static_pointer_cast valid: an entry is found
    // only under the type it was stored as.
    const auto it = cache_.find(Key{std::string(name), type});
    return it == cache_.end() ? nullptr : it->second;
}

std::shared_ptr<const void> Assets::remember(std::string_view name, std::type_index type,
                                             std::shared_ptr<const void> value) {
    std::lock_guard lock(mutex_);
    // try_emplace leaves an existing entry alone, and the returned pointer is copied before the
    // lock is released.
    return cache_.try_emplace(Key{std::string(name), type}, std::move(value)).first->second;
}

std::shared_ptr<const nlohmann::json> Assets::load(std::string_view name) const {
    const auto path = pathOf(name);
    if (!path) {
        log_.error(vl::format("asset {0} refused: {1}", quoteForLog(name), path.error()));
        return nullptr;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(*path, ec);
    if (!std::filesystem::exists(status)) {
        log_.error(vl::format("asset {0} not found ({1})", quoteForLog(name), *path));
        return nullptr;
    }
    // Checked before opening, since on some platforms a directory opens as a stream.
    if (!std::filesystem::is_regular_file(status)) {
        log_.error(vl::format("asset {0} is not a file ({1})", quoteForLog(name), *path));
        return nullptr;
    }
    std::ifstream in(*path, std::ios::binary);
    std::string text;
    if (in.is_open()) text.assign(std::istreambuf_iterator<char>(in), {});
    if (!in.is_open() || in.bad()) {
        log_.error(vl::format("asset {0} could not be read ({1})", quoteForLog(name), *path));
        return nullptr;
    }
    try {
        return std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        // An empty file ends up here as well, since empty text is not valid JSON.
        log_.error(vl::format("asset {0} ({1}): malformed JSON: {2}", quoteForLog(name), *path,
                              json_detail::cleanMessage(e.what())));
        return nullptr;
    }
}

} // namespace vl
