#pragma once
// Carries one request to the service and waits for its reply. The client calls a transport
// from one worker thread at a time, so requests reach the service in the order they were
// issued. A transport never throws: failures come back as error replies.
#include "engine/cloud/CloudProtocol.h"

namespace vl {

class CloudTransport {
public:
    virtual ~CloudTransport() = default;
    virtual CloudReply exchange(const CloudRequest& request) = 0;
};

} // namespace vl
