#pragma once
// A client link over ENet (UDP): channel 0 reliable-ordered, channel 1 unreliable-sequenced.
#include "engine/net/Link.h"

namespace vl::net {

// Peer timeouts in milliseconds: a silent peer is dropped between min and max.
struct EnetTimeouts {
    std::uint32_t minimumMs = 3000;
    std::uint32_t maximumMs = 8000;
};

std::unique_ptr<ClientLink> makeEnetClientLink(const ServerEndpoint& endpoint, EnetTimeouts timeouts = {});
LinkFactory enetLinkFactory(EnetTimeouts timeouts = {});

} // namespace vl::net
