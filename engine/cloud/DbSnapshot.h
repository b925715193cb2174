#pragma once
// What a read returns: one node (key, whether it exists, its value) and its children, in
// byte-wise key order for a plain read and in the query's order for an ordered query.
#include "engine/cloud/DbValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace vl {

class DbSnapshot {
public:
    DbSnapshot() = default;
    DbSnapshot(std::string key, DbValue value);
    // A query result: the selected children in their order.
    DbSnapshot(std::string key, bool exists, std::vector<DbChild> ordered);

    const std::string& key() const { return key_; }
    bool exists() const { return exists_; }
    const DbValue& value() const { return value_; }

    std::size_t childrenCount() const { return order_.empty() ? value_.children().size() : order_.size(); }
    // `path` is one key or a relative path ("Members/abc").
    bool hasChild(std::string_view path) const;
    DbSnapshot child(std::string_view path) const;
    std::vector<DbSnapshot> children() const;

private:
    std::string key_;
    bool exists_ = false;
    DbValue value_;
    std::vector<std::string> order_; // keys in query order; empty for a plain read
};

} // namespace vl
