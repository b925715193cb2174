/*
 * Decides when a world label is drawn, judging its text after markup is stripped, and builds its
 * runs.
 */
#include "engine/ui/WorldText.h"

#include <cmath>

namespace vl::ui {

void WorldText::setAlpha(float a) {
    if (!std::isnan(a)) color.a = math::clamp01(a);
}

std::vector<TextRun> WorldText::runs() const {
    return shownRuns(text, markup);
}

bool WorldText::isDrawn() const {
    return isActiveAndEnabled() && color.a > 0 && !plainText().empty();
}

} // namespace vl::ui
