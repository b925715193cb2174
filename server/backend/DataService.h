#pragma once
// The JSON-tree database operations: get, set, remove, ordered queries with limits, atomic
// multi-path updates and compare-and-set. Every read and write is checked against the rules;
// writes are checked inside their transaction, against the data they will change.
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
    DbValue valueField(const nlohmann::json& body, const char* field, const DbPath& at);
    // Refuses a request that carries more scalars than one request may.
    void checkLeaves(const std::vector<PendingWrite>& writes) const;
    // Refuses (and so undoes) applied writes that leave a user's tree above the quota.
    void checkQuota(StoreView& v, const std::vector<PendingWrite>& writes) const;

    ServiceContext& ctx_;
};

} // namespace vl
