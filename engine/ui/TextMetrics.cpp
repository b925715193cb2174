/*
 * Estimates how big a text is and keeps one metrics object per world in a service slot, which
 * label sizing reads through textMetrics.
 */
#include "engine/ui/TextMetrics.h"

#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace vl::ui {
namespace {
struct MetricsSlot {
    std::shared_ptr<const TextMetrics> metrics = std::make_shared<EstimatedTextMetrics>();
};
} // namespace

// At font size 10 the plain text "ab\ncd" has two lines of 2 * 5.5 = 11 and measures {11, 24}. An
// empty text still counts as one line.
Vec2 EstimatedTextMetrics::measure(const std::vector<TextRun>& runs, float fontSize) const {
    float widest = 0, line = 0;
    int lines = 1;
    for (const auto& run : runs) {
        const float advance = (run.bold ? 0.6f : 0.55f) * fontSize;
        for (std::size_t i = 0; i < run.text.size();) {
            if (run.text[i] == '\n') {
                widest = std::max(widest, line);
                line = 0;
                ++lines;
                ++i;
                continue;
            }
            // one advance per UTF-8 character
            std::size_t n = 1;
            // Bytes of the form 10xxxxxx continue a character, so they add no advance of their
            // own.
            while (i + n < run.text.size() && (static_cast<unsigned char>(run.text[i + n]) & 0xC0) == 0x80)
                ++n;
            line += advance;
            i += n;
        }
    }
    return {std::max(widest, line), lineHeight(fontSize) * static_cast<float>(lines)};
}

const TextMetrics& textMetrics(World& world) {
    return *world.services().obtain<MetricsSlot>().metrics;
}

void setTextMetrics(World& world, std::shared_ptr<const TextMetrics> metrics) {
    auto& slot = world.services().obtain<MetricsSlot>();
    // Passing null puts the estimate back, so the slot never holds a null pointer for textMetrics
    // to dereference.
    slot.metrics = metrics ? std::move(metrics) : std::make_shared<EstimatedTextMetrics>();
}

} // namespace vl::ui
