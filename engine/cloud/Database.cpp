/*
 * Turns operations on a node into protocol requests and their replies into typed results held in a
 * Deferred. An operation first checks that its ref is valid and returns an already failed Deferred
 * if it is not; otherwise it builds a JSON body and hands it to the shared CloudCore with a
 * callback that settles the result. Queries work on copies of a ref plus ordering and limits,
 * which are sent only by their get. A transaction is a chain of such callbacks: read, compute,
 * compare-and-set, then compute again from the refused value.
 */
#include "engine/cloud/Database.h"

#include <algorithm>

namespace vl {

namespace {
// Gives a Deferred that has already failed, so a bad argument reaches the caller the same way as a
// failure of the service.
template <class T> Deferred<T> failedNow(const std::string& message) {
    Deferred<T> d;
    d.fail(message);
    return d;
}

// Throws on a malformed value, which lets it be used inside larger expressions; TxRun::start and
// DbRef::increment catch this inside their reply callbacks.
DbValue decodeValue(const nlohmann::json& json) {
    auto v = dbValueFromJson(json, DbLimits::maxDepth);
    if (!v) throw std::runtime_error(v.error());
    return std::move(v).value();
}

DbSnapshot snapshotFrom(const std::string& key, const nlohmann::json& body) {
    return DbSnapshot(key, decodeValue(body.at("value")));
}

// A compare-and-set reply: applied, refused with the node's current value, or a failure.
Result<CasResult> casOutcome(CloudReply& reply, const DbValue& written) {
    // The service need not send the value back on success: the written one is by definition the
    // current one.
    if (reply.ok()) return CasResult{true, written};
    // A changed value is a normal outcome, not a failure, but only if the reply carries a readable
    // current value. Otherwise it falls through to the failure below with the reply's message.
    if (reply.errorCode() == "value-changed" && reply.body.contains("current")) {
        auto current = dbValueFromJson(reply.body["current"], DbLimits::maxDepth);
        if (current) return CasResult{false, std::move(current).value()};
    }
    return Result<CasResult>::failure(reply.errorMessage());
}

// One transaction in flight: each reply moves it to its next step on the thread that started it.
struct TxRun : std::enable_shared_from_this<TxRun> {
    // Held weakly so that a pending transaction does not keep the client alive; each use has to
    // lock it and cope with null.
    std::weak_ptr<CloudCore> core;
    std::string path;
    DbTxUpdate update;
    int maxRetries = 0;
    int retries = 0;
    Deferred<DbTxResult> result;
    std::weak_ptr<MainThreadQueue> queue;
    // Tells a transaction started outside a world, which has no queue to use, from one whose world
    // has since gone. In both cases locking the queue gives null.
    bool viaQueue = false;

    // Sends one step. If the client is gone, the result fails here and `next` is dropped, so the
    // chain ends without a further callback.
    void send(const char* op, nlohmann::json body, std::function<void(CloudReply&)> next) {
        auto c = core.lock();
        if (!c) {
            result.fail("The cloud client was closed.");
            return;
        }
        c->send(op, std::move(body), std::move(next));
    }
    // Runs `fn` where the transaction was started: the world's main thread, or here.
    void onStartingThread(std::function<void()> fn) {
        if (!viaQueue) return fn();
        if (auto q = queue.lock())
            q->post(std::move(fn));
        else
            result.cancel("The world that started the transaction is gone.");
    }
    void fail(const std::string& message) {
        // The log belongs to the core, so it can be written only while the core exists; the result
        // fails either way.
        if (auto c = core.lock())
            c->log().warning("cloud: transaction at \"" + path + "\" failed: " + message);
        result.fail(message);
    }

    void start() {
        // The callbacks hold this pointer, and it is what keeps the run alive between steps once
        // DbRef::transaction has returned.
        auto self = shared_from_this();
        send(cloud_op::get, {{"path", path}}, [self](CloudReply& reply) {
            if (!reply.ok()) return self->fail(reply.errorMessage());
            DbValue current;
            try {
                current = decodeValue(reply.body.at("value"));
            } catch (const std::exception&) {
                return self->fail("The service sent an unreadable reply.");
            }
            // The value is captured by copy because the attempt may run from the queue, after this
            // callback and its reply are finished.
            self->onStartingThread([self, current] { self->attempt(current); });
        });
    }

    // One round: computes from `current` and tries to write. It is entered once after the first
    // read and again after each refusal that still has a retry left.
    void attempt(const DbValue& current) {
        std::optional<DbValue> next;
        // An exception from the caller's function becomes a failed result instead of escaping into
        // the thread that runs this step.
        try {
            next = update(current);
        } catch (const std::exception& e) {
            return fail(std::string("the update failed: ") + e.what());
        }
        // No value aborts, while a returned none value is a real write and goes on to the
        // compare-and-set.
        if (!next) return result.resolve({DbTxResult::End::Aborted, current, retries});
        auto self = shared_from_this();
        nlohmann::json body = {
            {"path", path}, {"expected", dbValueToJson(current)}, {"value", dbValueToJson(*next)}};
        send(cloud_op::compareAndSet, std::move(body), [self, written = *next](CloudReply& reply) {
            auto outcome = casOutcome(reply, written);
            if (!outcome) return self->fail(outcome.error());
            if (outcome->applied)
                return self->result.resolve({DbTxResult::End::Committed, written, self->retries});
            // With maxRetries 2 there are at most three attempts: the first two refusals raise
            // retries to 1 and 2, and the third finds 2 >= 2 and ends with TooManyRetries. With 0
            // the first refusal ends it.
            if (self->retries >= self->maxRetries) {
                if (auto c = self->core.lock())
                    c->log().warning("cloud: transaction at \"" + self->path + "\" gave up after " +
                                     std::to_string(self->retries) + " retries: the value kept changing");
                return self->result.resolve(
                    {DbTxResult::End::TooManyRetries, outcome->current, self->retries});
            }
            // The refusal already brought the node's current value, so the next attempt starts
            // from it without another read.
            ++self->retries;
            self->onStartingThread([self, current = outcome->current] { self->attempt(current); });
        });
    }
};
} // namespace

DbRef::DbRef(std::shared_ptr<CloudCore> core, Result<DbPath> path)
    : core_(std::move(core)), path_(std::move(path)) {}

// An invalid ref returns itself and so keeps its first error through a chain of calls. A bad
// segment gives a new invalid ref, and the error shows when an operation is called on it.
DbRef DbRef::child(std::string_view segment) const {
    if (!valid()) return *this;
    return DbRef(core_, path_->child(segment));
}

DbRef DbRef::parent() const {
    if (!valid()) return *this;
    return DbRef(core_, path_->parent());
}

// Shared by set, remove and update. `op` is captured as a bare pointer, so it must outlive the
// reply, as the cloud_op literals do.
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
    // Copied into a string because key() returns a view into this ref's path, and the ref may be
    // gone when the reply arrives.
    std::string key(path_->key());
    return core_->call<DbSnapshot>(cloud_op::get, {{"path", path_->text()}},
                                   [key](CloudReply& reply) { return snapshotFrom(key, reply.body); });
}

DbQuery DbRef::orderByValue() const {
    return DbQuery(*this);
}

// The child's name is not checked here; DbQuery::get does that and fails its Deferred.
DbQuery DbRef::orderByChild(std::string_view child) const {
    return DbQuery(*this, std::string(child));
}

Deferred<Unit> DbRef::update(std::vector<std::pair<std::string, DbValue>> changes) const {
    if (!valid()) return failedNow<Unit>(error());
    nlohmann::json updates = nlohmann::json::object();
    for (auto& [rel, value] : changes) {
        // Each relative path is checked before anything is sent, so one bad path fails the whole
        // update. If a path is given twice, the later value replaces the earlier one.
        auto p = path_->descendant(rel);
        if (!p) return failedNow<Unit>(p.error());
        updates[rel] = dbValueToJson(value);
    }
    return write(cloud_op::update, {{"path", path_->text()}, {"updates", std::move(updates)}});
}

// A node holding something else resolves the result with applied false and the value found; only
// other errors fail it.
Deferred<CasResult> DbRef::compareAndSet(DbValue expected, DbValue value) const {
    if (!valid()) return failedNow<CasResult>(error());
    Deferred<CasResult> result;
    nlohmann::json body = {
        {"path", path_->text()}, {"expected", dbValueToJson(expected)}, {"value", dbValueToJson(value)}};
    core_->send(cloud_op::compareAndSet, std::move(body), [result, value](CloudReply& reply) mutable {
        auto outcome = casOutcome(reply, value);
        if (outcome)
            result.resolve(std::move(outcome).value());
        else
            result.fail(outcome.error());
    });
    return result;
}

Deferred<DbValue> DbRef::increment(DbValue delta) const {
    if (!valid()) return failedNow<DbValue>(error());
    if (!delta.isNumber()) return failedNow<DbValue>("An increment needs a number.");
    Deferred<DbValue> result;
    Log* log = &core_->log();
    std::string where = path_->text();
    core_->send(cloud_op::increment, {{"path", where}, {"delta", dbValueToJson(delta)}},
                [result, log, where](CloudReply& reply) mutable {
                    if (!reply.ok()) {
                        // Like other writes, increments are often not awaited.
                        log->warning("cloud: increment at \"" + where + "\" failed: " + reply.errorMessage());
                        result.fail(reply.errorMessage());
                        return;
                    }
                    try {
                        result.resolve(decodeValue(reply.body.at("value")));
                    } catch (const std::exception&) {
                        result.fail("The service sent an unreadable reply.");
                    }
                });
    return result;
}

Deferred<DbTxResult> DbRef::transaction(DbTxUpdate update, int maxRetries) const {
    if (!valid()) return failedNow<DbTxResult>(error());
    auto t = std::make_shared<TxRun>();
    t->core = core_;
    t->path = path_->text();
    t->update = std::move(update);
    // A negative count becomes 0, which means one attempt and no retry.
    t->maxRetries = std::max(0, maxRetries);
    if (auto q = MainThreadQueue::current()) {
        t->queue = q;
        t->viaQueue = true;
    }
    t->start();
    return t->result;
}

// The two limits exclude each other, and the last call wins: limitToFirst(5).limitToLast(3) sends
// only limitToLast 3. The query it is called on stays unchanged.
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
    if (child_) {
        // Resolving the name from the root applies the usual path rules to it. An empty name
        // parses as the root, hence the separate check below.
        auto p = DbPath{}.descendant(*child_);
        if (!p) return failedNow<DbSnapshot>(p.error());
        if (p->isRoot()) return failedNow<DbSnapshot>("Invalid path: a query by child needs a child's name.");
        body["orderBy"] = "child";
        body["child"] = p->text();
    }
    if (first_) body["limitToFirst"] = *first_;
    if (last_) body["limitToLast"] = *last_;
    std::string key(ref_.path_->key());
    return ref_.core_->call<DbSnapshot>(cloud_op::query, std::move(body), [key](CloudReply& reply) {
        std::vector<DbChild> ordered;
        // The children arrive as an array of [key, value] pairs because a JSON object here sorts
        // its keys and would lose the query's order.
        for (const auto& pair : reply.body.at("children")) {
            ordered.push_back({pair.at(0).get<std::string>(), decodeValue(pair.at(1))});
        }
        return DbSnapshot(key, reply.body.at("exists").get<bool>(), std::move(ordered));
    });
}

} // namespace vl
