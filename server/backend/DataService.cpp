/*
 * Turns a JSON request body into checked reads and writes on a tree of values. handle picks the
 * operation and parses the path, and each operation decodes its other fields before it opens a
 * transaction, so malformed input fails without touching the store. Inside a write transaction the
 * order is rules, change, then quota, which is measured on the changed tree. set, remove and
 * update end in write, while compareAndSet and increment run their own transaction because they
 * depend on the current value. Refusals are thrown as ServiceError, apart from a compare-and-set
 * mismatch, which is returned.
 */
#include "server/backend/DataService.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vl {

namespace {
ServiceError denied() {
    return ServiceError(403, "permission-denied", "Permission denied.");
}

DbPath pathField(const nlohmann::json& body, const char* field) {
    auto p = DbPath::parse(requireText(body, field));
    if (!p) throw ServiceError(400, "invalid-path", p.error());
    return std::move(p).value();
}

// Absent and null both mean no limit, while 0 is a real limit that selects nothing. Negative
// numbers, fractions and text are refused, and the casts to size_t in query rely on that.
std::optional<std::int64_t> limitField(const nlohmann::json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0)
        throw ServiceError(400, "bad-request",
                           std::string("The field \"") + field + "\" must be a whole number of 0 or more.");
    return it->get<std::int64_t>();
}
// Counts scalars by recursion: {"a": 1, "b": {"c": true}} gives 2. A none value counts 0, so
// removals use up nothing of the limit.
std::size_t leaves(const DbValue& v) {
    if (!v.isMap()) return v.isNone() ? 0 : 1;
    std::size_t n = 0;
    for (const auto& c : v.children())
        n += leaves(c.value);
    return n;
}

// The users whose trees `w` adds to: the owner of a path below users/<uid>, or every user a
// write above that level carries.
void addOwners(const PendingWrite& w, std::set<std::string>& owners) {
    // A removal charges no owner, so a request of removals alone is not stopped by the quota.
    if (w.value.isNone()) return;
    const auto& seg = w.path.segments();
    // From depth 2 on the path itself names the owner: users/u1/name gives u1, while rooms/r1
    // gives nobody.
    if (w.path.depth() >= 2) {
        if (seg[0] == "users") owners.insert(seg[1]);
        return;
    }
    const DbValue* users = &w.value;
    // A root write holds the owners one level deeper, so its users child is looked up; without one
    // the pointer stays null and nobody is charged. A write at users itself lists the owners as
    // its direct children.
    if (w.path.isRoot()) {
        users = nullptr;
        for (const auto& c : w.value.children())
            if (c.key == "users") users = &c.value;
    } else if (seg[0] != "users") {
        return;
    }
    if (users)
        for (const auto& c : users->children())
            owners.insert(c.key);
}
} // namespace

void DataService::checkLeaves(const std::vector<PendingWrite>& writes) const {
    std::size_t n = 0;
    for (const auto& w : writes)
        n += leaves(w.value);
    // A limit of 0 turns the check off, and a request with exactly the limit passes.
    if (ctx_.options.maxLeavesPerRequest && n > ctx_.options.maxLeavesPerRequest)
        throw ServiceError(413, "too-large",
                           "A write may carry at most " + std::to_string(ctx_.options.maxLeavesPerRequest) +
                               " values.");
}

// Must run after the writes are applied, in the same transaction, so that it measures the new
// state. It looks at the owner's whole tree and not at the change, so a write that shrinks a tree
// but leaves it above the quota is refused too. The set makes ten writes below one user measure
// that tree once.
void DataService::checkQuota(StoreView& v, const std::vector<PendingWrite>& writes) const {
    if (!ctx_.options.userQuotaBytes) return;
    std::set<std::string> owners;
    for (const auto& w : writes)
        addOwners(w, owners);
    for (const auto& uid : owners) {
        auto path = DbPath::parse("users/" + uid);
        if (path && v.subtreeBytes(*path) > static_cast<std::int64_t>(ctx_.options.userQuotaBytes))
            throw ServiceError(413, "quota-exceeded", "The account's storage is full.");
    }
}

CloudReply DataService::handle(const std::string& op, const AuthInfo& auth, const nlohmann::json& body) {
    // update comes first because its path is optional: without one its entries are relative to the
    // root. For the rest the path is parsed before the name is matched, so an unknown operation
    // with a malformed path gets 400, not 404.
    if (op == cloud_op::update) {
        DbPath base = body.contains("path") ? pathField(body, "path") : DbPath{};
        return update(auth, base, body);
    }
    DbPath path = pathField(body, "path");
    if (op == cloud_op::get) return get(auth, path);
    if (op == cloud_op::query) return query(auth, path, body);
    if (op == cloud_op::set) return write(auth, {{path, valueField(body, "value", path, ctx_.now())}});
    // Removal is a write of an empty DbValue, so it passes the same rule check as set.
    if (op == cloud_op::remove) return write(auth, {{path, DbValue{}}});
    if (op == cloud_op::compareAndSet) return compareAndSet(auth, path, body);
    if (op == cloud_op::increment) return increment(auth, path, body);
    throw ServiceError(404, "not-found", "Unknown operation.");
}

namespace {
// Depth counts from the root, so a value may use only the levels its path leaves: at a path of
// depth 3 that is maxDepth - 3.
DbValue decodeValue(const nlohmann::json& json, const DbPath& at, std::optional<std::int64_t> nowMs) {
    auto v = dbValueFromJson(json, DbLimits::maxDepth - at.depth(), nowMs);
    if (!v) throw ServiceError(400, "invalid-value", v.error());
    return std::move(v).value();
}
} // namespace

DbValue DataService::valueField(const nlohmann::json& body, const char* field, const DbPath& at,
                                std::optional<std::int64_t> nowMs) {
    // A missing field is an error, but an explicit JSON null goes on to the decoder, so the two
    // are told apart.
    auto it = body.find(field);
    if (it == body.end())
        throw ServiceError(400, "bad-request", std::string("The field \"") + field + "\" is missing.");
    return decodeValue(*it, at, nowMs);
}

CloudReply DataService::get(const AuthInfo& auth, const DbPath& path) {
    DbValue value;
    // The rule and the read share one view, so access is decided on the same data that is
    // returned.
    ctx_.store->read([&](StoreView& v) {
        if (!ctx_.rules.canRead(auth, path, v)) throw denied();
        value = v.readTree(path);
    });
    CloudReply r;
    r.body = {{"exists", !value.isNone()}, {"value", dbValueToJson(value)}};
    return r;
}

// Reads the whole node, sorts pointers to its children and cuts the wanted range out of that
// order. The limits shrink the reply, not the read.
CloudReply DataService::query(const AuthInfo& auth, const DbPath& path, const nlohmann::json& body) {
    auto orderIt = body.find("orderBy");
    bool byChild = orderIt != body.end() && orderIt->is_string() && orderIt->get<std::string>() == "child";
    if (!byChild &&
        (orderIt == body.end() || !orderIt->is_string() || orderIt->get<std::string>() != "value"))
        throw ServiceError(400, "bad-request", "The field \"orderBy\" must be \"value\" or \"child\".");
    // By child: each child is ordered by the value at this relative path inside it (none when
    // it has none there).
    DbPath childPath;
    if (byChild) {
        auto p = DbPath{}.descendant(requireText(body, "child"));
        if (!p || p->isRoot())
            throw ServiceError(400, "invalid-path",
                               p ? std::string("The field \"child\" must name a child.") : p.error());
        childPath = std::move(p).value();
    }
    auto first = limitField(body, "limitToFirst");
    auto last = limitField(body, "limitToLast");
    if (first && last)
        throw ServiceError(400, "bad-request", "Use either \"limitToFirst\" or \"limitToLast\", not both.");
    DbValue value;
    ctx_.store->read([&](StoreView& v) {
        if (!ctx_.rules.canRead(auth, path, v)) throw denied();
        value = v.readTree(path);
    });
    // Both pointers lead into value, or to none below, so these must stay alive and unchanged
    // until the reply is built.
    struct Entry {
        const DbChild* child;
        const DbValue* sortValue;
    };
    const DbValue none;
    std::vector<Entry> order;
    for (const auto& c : value.children()) {
        const DbValue* by = &c.value;
        // A child that lacks the path is kept in the result and sorted as a none value.
        if (byChild) {
            by = c.value.find(childPath.span());
            if (!by) by = &none;
        }
        order.push_back({&c, by});
    }
    // Ascending in the fixed order of kinds; equal values in key order (children come sorted).
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        return compareDbValues(*a.sortValue, *b.sortValue) < 0;
    });
    // The range is [from, to) over the sorted entries. With 5 children, limitToLast 2 gives from =
    // 3 and to = 5; limitToLast 9 leaves from at 0, so the subtraction cannot wrap; limitToFirst 0
    // gives an empty list.
    std::size_t from = 0, to = order.size();
    if (first) to = std::min<std::size_t>(to, static_cast<std::size_t>(*first));
    if (last && static_cast<std::size_t>(*last) < to) from = to - static_cast<std::size_t>(*last);
    // Pairs of key and value in an array, because a JSON object would not keep the sort order.
    nlohmann::json children = nlohmann::json::array();
    for (std::size_t i = from; i < to; ++i)
        children.push_back(
            nlohmann::json::array({order[i].child->key, dbValueToJson(order[i].child->value)}));
    CloudReply r;
    r.body = {{"exists", !value.isNone()}, {"children", std::move(children)}};
    return r;
}

CloudReply DataService::write(const AuthInfo& auth, std::vector<PendingWrite> writes) {
    // Needs no store data, so it runs before the write transaction is opened.
    checkLeaves(writes);
    ctx_.writes->run([&](StoreView& v) {
        // Every path is checked before the first change, so each rule sees the old data with the
        // full batch beside it. Merging the two loops would let an early write influence the check
        // of a later one.
        for (const auto& w : writes)
            if (!ctx_.rules.canWrite(auth, w.path, v, writes)) throw denied();
        for (const auto& w : writes)
            v.writeTree(w.path, w.value);
        checkQuota(v, writes);
    });
    return CloudReply{};
}

CloudReply DataService::update(const AuthInfo& auth, const DbPath& base, const nlohmann::json& body) {
    auto it = body.find("updates");
    if (it == body.end() || !it->is_object() || it->empty())
        throw ServiceError(400, "bad-request", "The field \"updates\" must be a map of paths to values.");
    if (it->size() > 1000) throw ServiceError(413, "too-large", "An update may change at most 1000 paths.");
    std::vector<PendingWrite> writes;
    // One clock reading serves the whole update, so its server timestamps agree.
    const std::int64_t now = ctx_.now();
    for (auto u = it->begin(); u != it->end(); ++u) {
        auto path = base.descendant(u.key());
        if (!path) throw ServiceError(400, "invalid-path", path.error());
        // Decoded before the path is moved away below, since decoding needs the path's depth.
        DbValue value = decodeValue(u.value(), *path, now);
        writes.push_back({std::move(path).value(), std::move(value)});
    }
    // Overlapping paths would make the result depend on the order of the entries.
    std::sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    // Comparing neighbours relies on a path sorting directly before the paths below it: with a,
    // a/b and c, the overlap is found at i = 1.
    for (std::size_t i = 1; i < writes.size(); ++i)
        if (writes[i - 1].path.contains(writes[i].path))
            throw ServiceError(400, "invalid-path",
                               "The update's paths overlap: \"" + writes[i - 1].path.text() + "\" and \"" +
                                   writes[i].path.text() + "\".");
    return write(auth, std::move(writes));
}

CloudReply DataService::compareAndSet(const AuthInfo& auth, const DbPath& path, const nlohmann::json& body) {
    // The expected value gets no clock because it is only compared, while the new value is stored.
    DbValue expected = valueField(body, "expected", path, std::nullopt);
    DbValue value = valueField(body, "value", path, ctx_.now());
    std::vector<PendingWrite> writes{{path, value}};
    checkLeaves(writes);
    DbValue current;
    bool applied = false;
    ctx_.writes->run([&](StoreView& v) {
        // Write access alone is not enough, because a mismatch puts the current value in the
        // reply.
        if (!ctx_.rules.canRead(auth, path, v) || !ctx_.rules.canWrite(auth, path, v, writes)) throw denied();
        current = v.readTree(path);
        // A mismatch returns normally: nothing is written and applied stays false.
        if (!(current == expected)) return;
        v.writeTree(path, value);
        checkQuota(v, writes);
        applied = true;
    });
    if (applied) return CloudReply{};
    CloudReply r = cloudError(409, "value-changed", "The value has changed since it was read.");
    r.body["current"] = dbValueToJson(current);
    return r;
}

namespace {
// current + delta: integers stay integers (refused when the sum leaves 64 bits), a double on
// either side gives a double.
DbValue addNumbers(const DbValue& current, const DbValue& delta) {
    // increment has made sure that delta is a number and current a number or none. 2 + 3 takes
    // this branch and stays the integer 5, while 2 + 0.5 and 0.5 + 2 fall through to the double
    // sum. The largest 64-bit integer plus 1 is refused, not wrapped.
    if (current.kind() != DbKind::Double && delta.kind() == DbKind::Int) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(current.asInt(), delta.asInt(), &sum))
            throw ServiceError(400, "out-of-range", "The result of the increment does not fit in 64 bits.");
        return DbValue(sum);
    }
    double sum = current.asDouble() + delta.asDouble();
    // Two huge doubles can add up to infinity, which JSON cannot express.
    if (!std::isfinite(sum))
        throw ServiceError(400, "out-of-range", "The result of the increment is not finite.");
    return DbValue(sum);
}
} // namespace

CloudReply DataService::increment(const AuthInfo& auth, const DbPath& path, const nlohmann::json& body) {
    DbValue delta = valueField(body, "delta", path, std::nullopt);
    if (!delta.isNumber()) throw ServiceError(400, "bad-request", "The field \"delta\" must be a number.");
    DbValue next;
    ctx_.writes->run([&](StoreView& v) {
        // The answer carries the value, so reading it must be allowed too.
        if (!ctx_.rules.canRead(auth, path, v)) throw denied();
        // Reading, adding and writing share one transaction, so the sum builds on the value it
        // replaces. A missing value is accepted, and the increment then creates the node.
        DbValue current = v.readTree(path);
        if (!current.isNone() && !current.isNumber())
            throw ServiceError(409, "not-a-number",
                               "The value at \"" + printableText(path.text()) + "\" is not a number.");
        next = addNumbers(current, delta);
        // The write rule comes this late because it is given the computed result.
        std::vector<PendingWrite> writes{{path, next}};
        if (!ctx_.rules.canWrite(auth, path, v, writes)) throw denied();
        v.writeTree(path, next);
        checkQuota(v, writes); // a new node takes room too
    });
    CloudReply r;
    r.body = {{"value", dbValueToJson(next)}};
    return r;
}

} // namespace vl
