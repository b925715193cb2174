/*
 * Assembles the service core and turns requests into replies. open() builds one ServiceContext,
 * which the auth and data parts share, and runs a first clean-up before it hands the service out.
 * handle() picks the part by the operation's prefix and authenticates the token before any data
 * operation. Failures inside travel as exceptions and end here, as error replies or log lines.
 */
#include "server/backend/BackendService.h"

#include "server/backend/SqliteStore.h"

namespace vl {

Result<std::unique_ptr<BackendService>> BackendService::open(ServiceOptions options, Log& log) {
    using R = Result<std::unique_ptr<BackendService>>;
    // Rules are parsed before the store is opened, so bad rules fail without touching the
    // database.
    auto rules = RuleSet::parse(options.rulesText);
    if (!rules) return R::failure(rules.error());
    auto store = SqliteStore::open(options.dataFile);
    if (!store) return R::failure(store.error());
    auto ctx = std::unique_ptr<ServiceContext>(new ServiceContext{
        std::move(options), log, std::move(store).value(), nullptr, std::move(rules).value(), nullptr});
    ctx->writes = std::make_unique<WriteQueue>(*ctx->store);
    // The clock callback keeps a raw pointer to the context. It stays valid when `ctx` is moved
    // below, since only the owning pointer moves and not the object.
    ctx->limits = std::make_unique<AttemptLimits>(ctx->options.limits, [c = ctx.get()] { return c->now(); });
    auto service = std::unique_ptr<BackendService>(new BackendService(std::move(ctx)));
    service->maintain();
    return service;
}

void BackendService::maintain() {
    try {
        auth_.maintain();
    } catch (const std::exception& e) {
        ctx_->log.warning(std::string("backend: the clean-up of expired records failed: ") + e.what());
    }
}

// auth_ and data_ hold on to *ctx_, so ctx_ must stay declared before them: it is then built first
// and destroyed last.
BackendService::BackendService(std::unique_ptr<ServiceContext> ctx)
    : ctx_(std::move(ctx)), auth_(*ctx_), data_(*ctx_) {}

BackendService::~BackendService() = default;

CloudReply BackendService::handle(const CloudRequest& req) {
    try {
        // Answered ahead of the body check, so a health request needs no JSON object.
        if (req.op == cloud_op::health) {
            CloudReply r;
            r.body = {{"status", "available"}};
            return r;
        }
        if (!req.body.is_object())
            throw ServiceError(400, "bad-request", "The request body must be a JSON object.");
        if (req.op.starts_with("auth/")) return auth_.handle(req);
        if (req.op.starts_with("db/")) return data_.handle(req.op, auth_.authenticate(req.token), req.body);
        throw ServiceError(404, "not-found", "Unknown operation.");
    } catch (const ServiceError& e) {
        return cloudError(e.status, e.code, e.what());
    } catch (const StoreError& e) {
        ctx_->log.error(std::string("backend: storage failed: ") + e.what());
        return cloudError(503, "unavailable", "The service cannot store data right now. Please try again.");
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's exceptions derive from std::exception, so this handler must stay above the
        // general one, or a wrongly typed field would be answered with 500.
        return cloudError(400, "bad-request", "The request has a field of the wrong type.");
    } catch (const std::exception& e) {
        ctx_->log.error(std::string("backend: unexpected failure in ") + req.op + ": " + e.what());
        return cloudError(500, "internal", "The service failed unexpectedly.");
    }
}

std::vector<MailRecord> BackendService::outbox() {
    std::vector<MailRecord> out;
    try {
        ctx_->store->read([&](StoreView& v) { out = v.mails(); });
    } catch (const StoreError& e) {
        ctx_->log.error(std::string("backend: cannot read the outbox: ") + e.what());
    }
    // Still empty if the read failed, so an empty list alone does not prove that no mail is
    // waiting.
    return out;
}

} // namespace vl
