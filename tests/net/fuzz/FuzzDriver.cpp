// A deterministic mutation driver for compilers without libFuzzer: it mutates encodings of
// valid messages (bit flips, truncation, splices, length bumps) and feeds the fuzz target.
#include "engine/net/Protocol.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

// Defined by the fuzz target that is linked in; declared here because the driver calls it
// directly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

using namespace vl;
using namespace vl::net;

int main(int argc, char** argv) {
    long runs = 10000;
    unsigned seed = 1;
    // Reads options in pairs. Unknown pairs are skipped and a last option without a value is
    // ignored, so "--runs 5 --seed" runs 5 inputs with seed 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::stol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
    }
    std::vector<Bytes> seeds = {
        encode(Hello{"1", "n", {{"Ready", false}}}),
        encode(CreateRoom{"R", RoomOptions{6, true, true, true, {{"scene", std::string("S")}}, {"scene"}}}),
        encode(Instantiate{
            1000001, "Player Cars/x", false, {}, {}, Ownership::Fixed, SyncMode::Unreliable, 0, {1, 2.0f}}),
        encode(Call{1, "m", CallTarget::AllBuffered, {std::string("a"), std::vector<float>{1, 2}, Vec3{}}}),
        encode(Stream{1000001, 3, false, {{1, 2}, {}}}),
        encode(SetRoomProps{{{"k", true}}, true, false}),
        encode(ChatSubscribe{{"All"}, 5}),
        encode(Destroy{1000001}),
        encode(LoadScene{{2, ""}}),
    };
    // All choices come from this one generator, so repeating a run with the same seed replays the
    // same inputs.
    std::mt19937 rng(seed);
    for (long r = 0; r < runs; ++r) {
        Bytes b = seeds[rng() % seeds.size()];
        int mutations = 1 + static_cast<int>(rng() % 4);
        // Truncation can leave nothing, and the cases below take a remainder by b.size(), so an
        // empty buffer ends the loop.
        for (int m = 0; m < mutations && !b.empty(); ++m) {
            switch (rng() % 5) {
            case 0:
                b[rng() % b.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 1:
                b.resize(rng() % b.size());
                // The new length is at most size - 1, so this really shortens the input, possibly
                // to zero.
                break;
            case 2:
                b.insert(b.begin() + static_cast<long>(rng() % b.size()), static_cast<std::uint8_t>(rng()));
                break;
            case 3: {
                const Bytes& other = seeds[rng() % seeds.size()];
                // Appends the tail of a seed, at least one byte long because the offset stays
                // below its size.
                b.insert(b.end(), other.begin() + static_cast<long>(rng() % other.size()), other.end());
                break;
            }
            case 4:
                b[rng() % b.size()] = static_cast<std::uint8_t>(rng() % 2 ? 0xFF : 0);
                break;
            }
        }
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    // Reached only if no input brought the process down; the target reports a fault by aborting.
    std::printf("fuzz: %ld inputs, no fault\n", runs);
    return 0;
}
