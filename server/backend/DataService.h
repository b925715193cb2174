#pragma once
// The JSON-tree database operations: get, set, remove, queries ordered by value or by a
// child's value with limits, atomic multi-path updates, compare-and-set and increments. Every
// read and write is checked against the rules; writes are checked inside their transaction,
// against the data they will change. Written values may hold the service's clock.
#include "server/backend/ServiceContext.h"

namespace vl {

class DataService {
public:
    explicit DataService(ServiceContext& ctx) : ctx_(ctx) {}
    CloudReply handle(const std::string& op, const AuthInfo& auth, const nlohmann::json& body);

private:
    CloudReply get(const AuthInfo& auth, const DbPath& path);
    CloudReply query(const AuthInfo& auth, const DbPath& path, const nlohmann::json& body);
    CloudReply write(const AuthInfo& auth, std::vector<PendingWrite> writes);
    CloudReply update(const AuthInfo& auth, const DbPath& base, const nlohmann::json& body);
    CloudReply compareAndSet(const AuthInfo& auth, const DbPath& path, const nlohmann::json& body);
    CloudReply increment(const AuthInfo& auth, const DbPath& path, const nlohmann::json& body);
    // With `nowMs` the value is one to store: its server timestamps become that time.
    DbValue valueField(const nlohmann::json& body, const char* field, const DbPath& at,
                       std::optional<std::int64_t> nowMs);
    // Refuses a request that carries more scalars than one request may.
    void checkLeaves(const std::vector<PendingWrite>& writes) const;
    // Refuses (and so undoes) applied writes that leave a user's tree above the quota.
    void checkQuota(StoreView& v, const std::vector<PendingWrite>& writes) const;

    ServiceContext& ctx_;
};

} // namespace vl
