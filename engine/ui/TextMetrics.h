#pragma once
// How big a text is on screen. Layout asks the world's metrics: a drawing backend installs the
// metrics of its real font (glyph advances, kerning, bold and italic faces); without one, an
// estimate from the character count stands in, so headless layout still gives sizes.
#include "engine/math/Vec2.h"
#include "engine/ui/Markup.h"

#include <memory>
#include <vector>

namespace vl {
class World;
}

namespace vl::ui {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width of the widest line and the height of all lines, in pixels at the font size;
    // lines break at '\n'.
    virtual Vec2 measure(const std::vector<TextRun>& runs, float fontSize) const = 0;
    // Pixels from one line's baseline to the next.
    virtual float lineHeight(float fontSize) const = 0;
};

// 0.55 em per character (0.6 em bold), lines 1.2 em apart.
class EstimatedTextMetrics : public TextMetrics {
public:
    Vec2 measure(const std::vector<TextRun>& runs, float fontSize) const override;
    float lineHeight(float fontSize) const override { return 1.2f * fontSize; }
};

// The world's metrics (estimated until a backend installs its own).
const TextMetrics& textMetrics(World& world);
void setTextMetrics(World& world, std::shared_ptr<const TextMetrics> metrics);

} // namespace vl::ui
