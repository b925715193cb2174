/*
 * Builds clips in code: a mono sine tone with generated samples, or a clip that carries only a
 * name and a length.
 */
#include "engine/audio/Clip.h"

#include "engine/math/Scalar.h"

#include <cmath>

namespace vl {

std::shared_ptr<Clip> Clip::tone(std::string name, float hertz, float seconds, int frequency) {
    auto c = std::make_shared<Clip>();
    c->name = std::move(name);
    c->length = seconds < 0 ? 0 : seconds;
    c->frequency = frequency > 0 ? frequency : 22050;
    // The fraction is cut: 0.5 s at 22050 Hz gives 11025 samples, and a negative length, already
    // raised to 0, gives none.
    const auto n = static_cast<std::size_t>(c->length * static_cast<float>(c->frequency));
    c->samples.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        c->samples[i] =
            std::sin(2 * math::pi * hertz * static_cast<float>(i) / static_cast<float>(c->frequency));
    return c;
}

std::shared_ptr<Clip> Clip::silent(std::string name, float seconds) {
    auto c = std::make_shared<Clip>();
    c->name = std::move(name);
    c->length = seconds < 0 ? 0 : seconds;
    return c;
}

} // namespace vl
