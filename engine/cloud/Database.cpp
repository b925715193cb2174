#include "engine/cloud/Database.h"

namespace vl {

namespace {
template <class T> Deferred<T> failedNow(const std::string& message) {
    Deferred<T> d;
    d.fail(message);
    return d;
}

DbSnapshot snapshotFrom(const std::string& key, const nlohmann::json& body) {
    auto v = dbValueFromJson(body.at("value"), DbLimits::maxDepth);
    if (!v) throw std::runtime_error(v.error());
    return DbSnapshot(key, std::move(v).value());
}
} // namespace

DbRef::DbRef(std::shared_ptr<CloudCore> core, Result<DbPath> path)
    : core_(std::move(core)), path_(std::move(path)) {}

DbRef DbRef::child(std::string_view segment) const {
    if (!valid()) return *this;
    return DbRef(core_, path_->child(segment));
}

DbRef DbRef::parent() const {
    if (!valid()) return *this;
    return DbRef(core_, path_->parent());
}

Deferred<Unit> DbRef::write(const char* op, nlohmann::json body) const {
    Deferred<Unit> result;
    Log* log = &core_->log();
    std::string where = path_->text();
    core_->send(op, std::move(body), [result, log, where, op](CloudReply& reply) mutable {
        if (reply.ok()) {
            result.resolve(Unit{});
            return;
        }
        // Writes are often not awaited; the log is where their failure is seen.
        log->warning(std::string("cloud: ") + op + " at \"" + where + "\" failed: " + reply.errorMessage());
        result.fail(reply.errorMessage());
    });
    return result;
}

Deferred<Unit> DbRef::set(DbValue value) const {
    if (!valid()) return failedNow<Unit>(error());
    return write(cloud_op::set, {{"path", path_->text()}, {"value", dbValueToJson(value)}});
}

Deferred<Unit> DbRef::remove() const {
    if (!valid()) return failedNow<Unit>(error());
    return write(cloud_op::remove, {{"path", path_->text()}});
}

Deferred<DbSnapshot> DbRef::get() const {
    if (!valid()) return failedNow<DbSnapshot>(error());
    std::string key(path_->key());
    return core_->call<DbSnapshot>(cloud_op::get, {{"path", path_->text()}},
                                   [key](CloudReply& reply) { return snapshotFrom(key, reply.body); });
}

DbQuery DbRef::orderByValue() const {
    return DbQuery(*this);
}

Deferred<Unit> DbRef::update(std::vector<std::pair<std::string, DbValue>> changes) const {
    if (!valid()) return failedNow<Unit>(error());
    nlohmann::json updates = nlohmann::json::object();
    for (auto& [rel, value] : changes) {
        auto p = path_->descendant(rel);
        if (!p) return failedNow<Unit>(p.error());
        updates[rel] = dbValueToJson(value);
    }
    return write(cloud_op::update, {{"path", path_->text()}, {"updates", std::move(updates)}});
}

Deferred<CasResult> DbRef::compareAndSet(DbValue expected, DbValue value) const {
    if (!valid()) return failedNow<CasResult>(error());
    Deferred<CasResult> result;
    nlohmann::json body = {
        {"path", path_->text()}, {"expected", dbValueToJson(expected)}, {"value", dbValueToJson(value)}};
    core_->send(cloud_op::compareAndSet, std::move(body), [result, value](CloudReply& reply) mutable {
        if (reply.ok()) {
            result.resolve(CasResult{true, value});
            return;
        }
        if (reply.errorCode() == "value-changed" && reply.body.contains("current")) {
            auto current = dbValueFromJson(reply.body["current"], DbLimits::maxDepth);
            if (current) {
                result.resolve(CasResult{false, std::move(current).value()});
                return;
            }
        }
        result.fail(reply.errorMessage());
    });
    return result;
}

DbQuery DbQuery::limitToFirst(std::size_t n) const {
    DbQuery q = *this;
    q.first_ = n;
    q.last_.reset();
    return q;
}

DbQuery DbQuery::limitToLast(std::size_t n) const {
    DbQuery q = *this;
    q.last_ = n;
    q.first_.reset();
    return q;
}

Deferred<DbSnapshot> DbQuery::get() const {
    if (!ref_.valid()) return failedNow<DbSnapshot>(ref_.error());
    nlohmann::json body = {{"path", ref_.path_->text()}, {"orderBy", "value"}};
    if (first_) body["limitToFirst"] = *first_;
    if (last_) body["limitToLast"] = *last_;
    std::string key(ref_.path_->key());
    return ref_.core_->call<DbSnapshot>(cloud_op::query, std::move(body), [key](CloudReply& reply) {
        std::vector<DbChild> ordered;
        for (const auto& pair : reply.body.at("children")) {
            auto v = dbValueFromJson(pair.at(1), DbLimits::maxDepth);
            if (!v) throw std::runtime_error(v.error());
            ordered.push_back({pair.at(0).get<std::string>(), std::move(v).value()});
        }
        return DbSnapshot(key, reply.body.at("exists").get<bool>(), std::move(ordered));
    });
}

} // namespace vl
