#pragma once
// A text label standing in the world at its entity's pose (a nickname over a car, a number
// plate), drawn without a canvas: it faces along its entity's forward axis, is sized by the
// entity's scale times `characterSize` world units per font unit, and anchored at the entity
// by `anchor`. Headless it is state; backends draw the drawn ones.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Markup.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

namespace vl::ui {

class WorldText : public Copyable<WorldText> {
public:
    std::string text;
    float fontSize = 36;
    float characterSize = 0.1f;
    float lineSpacing = 1;
    TextAlign anchor = TextAlign::Center;    // where the entity's position sits in the text
    TextAlign alignment = TextAlign::Center; // how lines line up with each other
    Color color = Color::white();
    bool markup = true;

    float alpha() const { return color.a; }
    // Clamped to 0..1; NaN is ignored.
    void setAlpha(float a);
    // The text as shown, without markup, and its coloured runs.
    std::string plainText() const { return markup ? stripMarkup(text) : text; }
    std::vector<TextRun> runs() const;
    // Drawn when enabled on an active entity, with something to show and some alpha.
    bool isDrawn() const;
};

} // namespace vl::ui
