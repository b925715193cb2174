#pragma once
// The rooms bench's attack scenarios; each prints its figures as "name: value" lines.
#include "engine/base/Log.h"

namespace vl::bench {

void runHandshakeFlood(Log& log);
void runBufferFlood(Log& log, double seconds);

} // namespace vl::bench
