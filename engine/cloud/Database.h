#pragma once
// The JSON-tree database client. A DbRef names a node; its operations start when called (so
// writes issued without awaiting are applied in issue order) and their results can be awaited
// from a Task, resuming on the main thread. A ref built from a bad segment is invalid: its
// operations fail with the reason, and nothing is sent.
#include "engine/cloud/CloudCore.h"
#include "engine/cloud/DbPath.h"
#include "engine/cloud/DbSnapshot.h"

#include <functional>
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

// How a transaction ended. Failures of the service (permission denied, unreachable) fail the
// Deferred instead, with the service's message.
struct DbTxResult {
    enum class End {
        Committed,      // the update's value was written over the value it was computed from
        Aborted,        // the update returned no value: nothing was written
        TooManyRetries, // the node kept changing; nothing was written
    };
    End end = End::Committed;
    DbValue value;   // the written value when committed, otherwise the node's last value seen
    int retries = 0; // attempts after the first, each because the node had changed meanwhile
    bool committed() const { return end == End::Committed; }
};

// Computes a node's new value from its current one (none when absent); no value aborts.
using DbTxUpdate = std::function<std::optional<DbValue>(const DbValue& current)>;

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
    // Children ordered by the value at `child` inside each (a key or a relative path, e.g.
    // "Points" or "Stats/Cups"); children without it come first, as none.
    DbQuery orderByChild(std::string_view child) const;
    // Writes several paths below this node at once, all or nothing; a none value removes.
    Deferred<Unit> update(std::vector<std::pair<std::string, DbValue>> changes) const;
    // Writes `value` only when the node holds `expected` (none: when it is absent).
    Deferred<CasResult> compareAndSet(DbValue expected, DbValue value) const;
    // Adds `delta` to the number at the node (absent counts as 0) in one commit of the service
    // and gives the new value. Integers stay integers; a double on either side gives a double.
    // A node holding anything but a number is left alone and the increment fails.
    Deferred<DbValue> increment(DbValue delta) const;
    // Reads the node, computes its new value with `update` and writes it with compare-and-set;
    // when another write came between, it tries again from the value found, at most
    // `maxRetries` times. `update` runs on the main thread of the world that started the
    // transaction (when started outside a world: on the client's thread), may run several
    // times, and should only compute from its argument.
    Deferred<DbTxResult> transaction(DbTxUpdate update, int maxRetries = 10) const;

private:
    friend class DbQuery;
    Deferred<Unit> write(const char* op, nlohmann::json body) const;
    std::shared_ptr<CloudCore> core_;
    Result<DbPath> path_;
};

// Children ordered by their value or by a child's value (none < false < true < numbers <
// strings < maps, ties by key), optionally limited to the first or last N. The snapshot's
// children come in ascending order.
class DbQuery {
public:
    explicit DbQuery(DbRef ref, std::optional<std::string> child = std::nullopt)
        : ref_(std::move(ref)), child_(std::move(child)) {}
    DbQuery limitToFirst(std::size_t n) const;
    DbQuery limitToLast(std::size_t n) const;
    Deferred<DbSnapshot> get() const;

private:
    DbRef ref_;
    std::optional<std::string> child_; // ordered by this child's value; by value when empty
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
