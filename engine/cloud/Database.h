#pragma once
// The JSON-tree database client. A DbRef names a node; its operations start when called (so
// writes issued without awaiting are applied in issue order) and their results can be awaited
// from a Task, resuming on the main thread. A ref built from a bad segment is invalid: its
// operations fail with the reason, and nothing is sent.
#include "engine/cloud/CloudCore.h"
#include "engine/cloud/DbPath.h"
#include "engine/cloud/DbSnapshot.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl {

struct CasResult {
    bool applied = false; // false: the node did not hold the expected value and was left alone
    DbValue current;      // the node's value now (the written one when applied)
};

class DbQuery;

class DbRef {
public:
    DbRef(std::shared_ptr<CloudCore> core, Result<DbPath> path);

    bool valid() const { return path_.ok(); }
    const std::string& error() const { return path_.error(); }
    // The path (the root for an invalid ref).
    DbPath path() const { return path_.valueOr(DbPath{}); }
    std::string key() const { return valid() ? std::string(path_->key()) : std::string(); }

    DbRef child(std::string_view segment) const;
    DbRef parent() const;

    Deferred<Unit> set(DbValue value) const;
    Deferred<Unit> remove() const;
    Deferred<DbSnapshot> get() const;
    DbQuery orderByValue() const;
    // Writes several paths below this node at once, all or nothing; a none value removes.
    Deferred<Unit> update(std::vector<std::pair<std::string, DbValue>> changes) const;
    // Writes `value` only when the node holds `expected` (none: when it is absent).
    Deferred<CasResult> compareAndSet(DbValue expected, DbValue value) const;

private:
    friend class DbQuery;
    Deferred<Unit> write(const char* op, nlohmann::json body) const;
    std::shared_ptr<CloudCore> core_;
    Result<DbPath> path_;
};

// Children ordered by value (none < false < true < numbers < strings < maps, ties by key),
// optionally limited to the first or last N. The snapshot's children come in ascending order.
class DbQuery {
public:
    explicit DbQuery(DbRef ref) : ref_(std::move(ref)) {}
    DbQuery limitToFirst(std::size_t n) const;
    DbQuery limitToLast(std::size_t n) const;
    Deferred<DbSnapshot> get() const;

private:
    DbRef ref_;
    std::optional<std::size_t> first_, last_;
};

class Database {
public:
    explicit Database(std::shared_ptr<CloudCore> core) : core_(std::move(core)) {}
    DbRef root() const { return DbRef(core_, DbPath{}); }
    DbRef ref(std::string_view path) const { return DbRef(core_, DbPath::parse(path)); }

private:
    std::shared_ptr<CloudCore> core_;
};

} // namespace vl
