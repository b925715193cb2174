/*
 * Wraps a value that was read, with its key and existence, and looks up children by relative path.
 * Lookups return new snapshots holding copies, and a missing node gives one that does not exist.
 */
#include "engine/cloud/DbSnapshot.h"

#include "engine/cloud/DbPath.h"

namespace vl {

// exists_ is declared before value_ and so is set first, while `value` has not yet been moved
// from.
DbSnapshot::DbSnapshot(std::string key, DbValue value)
    : key_(std::move(key)), exists_(!value.isNone()), value_(std::move(value)) {}

DbSnapshot::DbSnapshot(std::string key, bool exists, std::vector<DbChild> ordered)
    : key_(std::move(key)), exists_(exists) {
    for (auto& c : ordered) {
        // The key is copied here before the next line moves it away.
        order_.push_back(c.key);
        value_.setChild(std::move(c.key), std::move(c.value));
    }
}

bool DbSnapshot::hasChild(std::string_view path) const {
    auto p = DbPath::parse(path);
    return p && !p->isRoot() && value_.find(p->span()) != nullptr;
}

DbSnapshot DbSnapshot::child(std::string_view path) const {
    auto p = DbPath::parse(path);
    if (!p || p->isRoot()) return DbSnapshot(std::string(path), DbValue{});
    const DbValue* v = value_.find(p->span());
    return DbSnapshot(std::string(p->key()), v ? *v : DbValue{});
}

std::vector<DbSnapshot> DbSnapshot::children() const {
    std::vector<DbSnapshot> out;
    if (order_.empty()) {
        for (const auto& c : value_.children())
            out.emplace_back(c.key, c.value);
    } else {
        for (const auto& k : order_)
            out.emplace_back(k, *value_.child(k));
    }
    return out;
}

} // namespace vl
