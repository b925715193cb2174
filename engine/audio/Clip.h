#pragma once
// A sound clip: a name, a length and (when synthesised or decoded) its samples.
#include <memory>
#include <string>
#include <vector>

namespace vl {

struct Clip {
    std::string name;
    float length = 0; // seconds
    int frequency = 44100;
    int channels = 1;
    std::vector<float> samples; // may be empty: backends load the data themselves

    // A sine tone, for tests and placeholder sounds.
    static std::shared_ptr<Clip> tone(std::string name, float hertz, float seconds, int frequency = 22050);
    // A clip of a given length without samples.
    static std::shared_ptr<Clip> silent(std::string name, float seconds);
};

} // namespace vl
