/*
 * Passes requests to the service in the same process or, without one, answers health checks with
 * the reason and the rest with 503.
 */
#include "server/backend/EmbeddedTransport.h"

namespace vl {

CloudReply EmbeddedTransport::exchange(const CloudRequest& request) {
    if (service_) return service_->handle(request);
    if (request.op == cloud_op::health) {
        CloudReply r;
        r.body = {{"status", "unavailable"}, {"reason", openError_}};
        return r;
    }
    return cloudError(503, "unavailable", "The local cloud store cannot be opened.");
}

} // namespace vl
