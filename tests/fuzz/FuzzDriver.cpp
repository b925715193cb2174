// A deterministic mutation driver for builds without libFuzzer: it mutates the target's seeds
// (bit flips, truncation, insertions, splices, extreme bytes) and feeds the fuzz target.
// `--write-seeds <dir>` writes the seeds as files instead, the corpus a libFuzzer run starts from.
#include "tests/fuzz/FuzzSeeds.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

// Defined by the fuzz target linked with this driver; C linkage keeps the name the one libFuzzer
// expects, so the same target works with either.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

// Applies one to four random changes in place. `seeds` must not be empty. The loop ends early once
// a truncation empties the input, because the other cases take a remainder by its size.
void mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937& rng) {
    int mutations = 1 + static_cast<int>(rng() % 4);
    for (int m = 0; m < mutations && !b.empty(); ++m) {
        switch (rng() % 5) {
        case 0:
            b[rng() % b.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            // The new length is between 0 and size - 1, so this always shortens.
            b.resize(rng() % b.size());
            break;
        case 2:
            b.insert(b.begin() + static_cast<long>(rng() % b.size()), static_cast<std::uint8_t>(rng()));
            break;
        case 3: {
            // Appends the tail of a random seed from a random offset, at least one byte long.
            const Bytes& other = seeds[rng() % seeds.size()];
            if (!other.empty())
                b.insert(b.end(), other.begin() + static_cast<long>(rng() % other.size()), other.end());
            break;
        }
        case 4:
            b[rng() % b.size()] = static_cast<std::uint8_t>(rng() % 2 ? 0xFF : 0);
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    long runs = 10000;
    unsigned seed = 1;
    const char* seedDir = nullptr;
    // Options are read in pairs: a last option without its value is ignored, and so is an unknown
    // option with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::stol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
        else if (std::strcmp(argv[i], "--write-seeds") == 0)
            seedDir = argv[i + 1];
    }
    std::vector<Bytes> seeds = vl::fuzz::seeds();
    if (seedDir) {
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            std::string path = std::string(seedDir) + "/seed-" + std::to_string(i);
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()),
                      static_cast<std::streamsize>(seeds[i].size()));
            // Checked after the write, so a file that could not be opened is caught here as well.
            if (!out) {
                std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        std::printf("fuzz: %zu seeds written to %s\n", seeds.size(), seedDir);
        return 0;
    }
    // The generator's sequence is fixed by its seed, so repeating `--seed` and `--runs` replays
    // the same inputs.
    std::mt19937 rng(seed);
    for (long r = 0; r < runs; ++r) {
        Bytes b = seeds[rng() % seeds.size()];
        mutate(b, seeds, rng);
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("fuzz: %ld inputs, no fault\n", runs);
    return 0;
}
