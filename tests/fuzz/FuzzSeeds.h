#pragma once
// Each fuzz target names a few valid inputs to start from. The deterministic driver mutates
// them; for libFuzzer, `--write-seeds <dir>` of the driver build writes them as its corpus.
#include <cstdint>
#include <vector>

namespace vl::fuzz {

std::vector<std::vector<std::uint8_t>> seeds();

} // namespace vl::fuzz
